#pragma once
#include <set>
#include <string>

#include "audio/AudioEngine.h"

namespace kite {

// Sound on Web Audio. Files are fetched by their asset URL and decoded once
// (effects are kept decoded; the music track is decoded whole, so a loop has
// no gap). The browser lets a page sound only after a user gesture: until
// the first touch, click or key, requests are remembered and the music asked
// for starts then. An effect still decoding when it is asked for plays when
// ready if that is within a moment of the request; later it would be out of
// step with what caused it, so it is dropped.
//
// Every request is also recorded in window.rotaselect.audioEvents (plain
// objects: kind, file, volume, loop, id), and window.rotaselect.audioUnlocked
// tells whether the browser lets the page sound yet.
class WebAudioEngine : public AudioEngine {
public:
    WebAudioEngine();
    ~WebAudioEngine() override;
    WebAudioEngine(const WebAudioEngine&) = delete;
    WebAudioEngine& operator=(const WebAudioEngine&) = delete;

    void preloadEffect(const std::string& file) override;
    unsigned int playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned int id) override;
    void stopAllEffects() override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    std::string getBackgroundMusicFile() const override { return musicFile; }
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return musicVolume; }
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume; }

    // Called from the page's script when a file turns out to be missing or
    // not audio (why: 0 not found, 1 not decodable).
    void reportFailure(const std::string& file, int why);

private:
    std::set<std::string> reported;  // files whose failure was logged
    unsigned int nextId = 1;
    std::string musicFile;
    float musicVolume = 1.0f, effectsVolume = 1.0f;
};

}  // namespace kite
