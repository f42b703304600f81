#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace kite {

// Sound on SDL_mixer: effects decoded once and kept (MP3, WAV, OGG), one
// streamed music track. With no sound card it runs on SDL's dummy driver, so
// everything keeps working, silently.
class SdlAudioEngine : public AudioEngine {
public:
    SdlAudioEngine();
    ~SdlAudioEngine() override;
    SdlAudioEngine(const SdlAudioEngine&) = delete;
    SdlAudioEngine& operator=(const SdlAudioEngine&) = delete;

    // False when not even the dummy driver could be opened: all calls are no-ops.
    [[nodiscard]] bool isOpen() const { return open; }
    // The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...).
    std::string getDriverName() const;

    void preloadEffect(const std::string& file) override;
    // Decodes the oldest effect preloaded and not yet decoded; false when
    // there is none.
    bool loadOneWaiting();
    [[nodiscard]] std::size_t getWaitingCount() const { return waiting.size(); }
    unsigned int playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned int id) override;
    void stopAllEffects() override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    [[nodiscard]] std::string getBackgroundMusicFile() const override { return musicFile; }
    void setBackgroundMusicVolume(float volume) override;
    [[nodiscard]] float getBackgroundMusicVolume() const override { return musicVolume; }
    void setEffectsVolume(float volume) override;
    [[nodiscard]] float getEffectsVolume() const override { return effectsVolume; }

private:
    bool openDevice();
    Mix_Chunk* chunkFor(const std::string& file);
    void reportMissing(const std::string& file, const char* why);

    bool open = false;
    std::map<std::string, Mix_Chunk*> chunks;
    std::vector<std::string> waiting;  // preloaded, not decoded yet
    std::set<std::string> reported;  // files whose failure was logged
    struct Channel {
        unsigned int id = 0;
        float gain = 1;
    };
    std::vector<Channel> channels;
    unsigned int nextId = 1;
    Mix_Music* music = nullptr;
    std::string musicFile;
    float musicVolume = 1.0f, effectsVolume = 1.0f;
};

}  // namespace kite
