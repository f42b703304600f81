#include "audio/AudioEngine.h"

namespace kite {

namespace {

// Stands in until a backend installs its engine, so a call made before that
// (or in a tool without sound) is harmless. It only keeps the volumes.
class SilentAudioEngine : public AudioEngine {
public:
    void preloadEffect(const std::string&) override {}
    unsigned int playEffect(const std::string&, bool, float, float, float) override { return 0; }
    void stopEffect(unsigned int) override {}
    void stopAllEffects() override {}
    void playBackgroundMusic(const std::string& file, bool) override { music = file; }
    void stopBackgroundMusic() override { music.clear(); }
    bool isBackgroundMusicPlaying() const override { return false; }
    std::string getBackgroundMusicFile() const override { return music; }
    void setBackgroundMusicVolume(float volume) override { musicVolume = volume; }
    float getBackgroundMusicVolume() const override { return musicVolume; }
    void setEffectsVolume(float volume) override { effectsVolume = volume; }
    float getEffectsVolume() const override { return effectsVolume; }

private:
    std::string music;
    float musicVolume = 1.0f, effectsVolume = 1.0f;
};

std::unique_ptr<AudioEngine>& slot()
{
    static std::unique_ptr<AudioEngine> engine;
    return engine;
}

}  // namespace

AudioEngine* AudioEngine::getInstance()
{
    auto& engine = slot();
    if (!engine) engine = std::make_unique<SilentAudioEngine>();
    return engine.get();
}

void AudioEngine::setInstance(std::unique_ptr<AudioEngine> engine)
{
    slot() = std::move(engine);
}

}  // namespace kite
