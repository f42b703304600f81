#pragma once
#include <memory>
#include <string>

namespace kite {

// Sound effects and one background music track. Volumes are 0.0 to 1.0 and
// apply at once; a sound at volume 0 keeps playing. A file that is missing
// or not audio logs its name and stays silent.
class AudioEngine {
public:
    virtual ~AudioEngine() = default;
    static AudioEngine* getInstance();
    // Installs the engine to use (the backend does this at start-up).
    static void setInstance(std::unique_ptr<AudioEngine> engine);

    virtual void preloadEffect(const std::string& file) = 0;
    // Returns an id for the playing sound (0 when nothing plays).
    virtual unsigned int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                                    float pan = 0.0f, float gain = 1.0f) = 0;
    virtual void stopEffect(unsigned int id) = 0;
    virtual void stopAllEffects() = 0;

    // Replaces the track that plays, from its beginning.
    virtual void playBackgroundMusic(const std::string& file, bool loop = true) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual std::string getBackgroundMusicFile() const = 0;

    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;
};

}  // namespace kite
