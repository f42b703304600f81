#pragma once
#include <set>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"

namespace kite {

// A silent audio engine that records every call, so tests can check what
// was asked of it and when. A sound file that does not exist is logged (once)
// as the real engine logs it, and its plays give id 0.
class RecordingAudioEngine : public AudioEngine {
public:
    struct Call {
        std::string op;    // "preloadEffect", "playEffect", "stopEffect", "stopAllEffects",
                           // "playBackgroundMusic", "stopBackgroundMusic",
                           // "setBackgroundMusicVolume", "setEffectsVolume"
        std::string file;  // for the calls that take a file
        bool loop = false;
        float value = 0;  // volume, or gain for playEffect
        double time = 0;  // Platform::get()->now() at the call (0 without a platform)
    };

    [[nodiscard]] const std::vector<Call>& getCalls() const { return calls; }
    void clearCalls() { calls.clear(); }
    // Calls with this op (and file, when given).
    std::vector<Call> callsOf(const std::string& op, const std::string& file = {}) const;

    void preloadEffect(const std::string& file) override;
    unsigned int playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned int id) override;
    void stopAllEffects() override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    [[nodiscard]] bool isBackgroundMusicPlaying() const override { return musicPlaying; }
    [[nodiscard]] std::string getBackgroundMusicFile() const override { return musicFile; }
    void setBackgroundMusicVolume(float volume) override;
    [[nodiscard]] float getBackgroundMusicVolume() const override { return musicVolume; }
    void setEffectsVolume(float volume) override;
    [[nodiscard]] float getEffectsVolume() const override { return effectsVolume; }

private:
    void record(const std::string& op, const std::string& file, bool loop, float value);
    // Logs a missing file once, as the real engine does; false when missing.
    bool soundExists(const std::string& file);
    std::vector<Call> calls;
    std::set<std::string> reported;
    std::string musicFile;
    bool musicPlaying = false;
    float musicVolume = 1.0f, effectsVolume = 1.0f;
    unsigned int nextId = 1;
};

}  // namespace kite
