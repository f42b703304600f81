/*
 * Plays nothing: each request to play, stop, preload or change a volume is appended to calls
 * before anything else happens, so a request for a missing file is recorded too. The music and
 * volume getters answer from state kept here, and reading them leaves no record.
 */
#include "backend/headless/RecordingAudioEngine.h"

#include <algorithm>

#include "core/Log.h"
#include "store/FileUtils.h"
#include "system/Platform.h"

namespace kite {

namespace {

float clampVolume(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

std::vector<RecordingAudioEngine::Call> RecordingAudioEngine::callsOf(const std::string& op,
                                                                      const std::string& file) const
{
    std::vector<Call> found;
    for (const auto& call : calls) {
        if (call.op == op && (file.empty() || call.file == file)) found.push_back(call);
    }
    return found;
}

// The recording engine reports missing sound files as the real one does, so a
// headless run shows the same log line a player's run would.
bool RecordingAudioEngine::soundExists(const std::string& file)
{
    if (FileUtils::getInstance()->isFileExist(file)) return true;
    // insert gives true only for a name not seen before. clearCalls leaves reported alone, so the
    // warning isn't repeated after it.
    if (reported.insert(file).second)
        KITE_LOG_WARNING("AudioEngine: sound file %s not found; staying silent", file.c_str());
    return false;
}

void RecordingAudioEngine::record(const std::string& op, const std::string& file, bool loop, float value)
{
    Platform* platform = Platform::get();
    calls.push_back(Call{op, file, loop, value, platform ? platform->now() : 0.0});
}

void RecordingAudioEngine::preloadEffect(const std::string& file)
{
    record("preloadEffect", file, false, 0);
    soundExists(file);
}

unsigned int RecordingAudioEngine::playEffect(const std::string& file, bool loop, float, float, float gain)
{
    record("playEffect", file, loop, gain);
    // A missing file uses up no id: playing a present, a missing and a present file on a new
    // engine gives 1, 0, 2.
    if (!soundExists(file)) return 0;
    return nextId++;
}

void RecordingAudioEngine::stopEffect(unsigned int id)
{
    // The id travels in value; a float holds whole numbers exactly up to 16777216.
    record("stopEffect", {}, false, static_cast<float>(id));
}

void RecordingAudioEngine::stopAllEffects()
{
    record("stopAllEffects", {}, false, 0);
}

void RecordingAudioEngine::playBackgroundMusic(const std::string& file, bool loop)
{
    record("playBackgroundMusic", file, loop, 0);
    // Kept even when the file is missing, so getBackgroundMusicFile names it while
    // isBackgroundMusicPlaying says false.
    musicFile = file;
    musicPlaying = soundExists(file);
}

void RecordingAudioEngine::stopBackgroundMusic()
{
    record("stopBackgroundMusic", {}, false, 0);
    musicPlaying = false;
}

void RecordingAudioEngine::setBackgroundMusicVolume(float volume)
{
    record("setBackgroundMusicVolume", {}, false, volume);
    // The record keeps the volume as asked, the getter the clamped one: 1.5 is recorded as 1.5 and
    // read back as 1.0.
    musicVolume = clampVolume(volume);
}

void RecordingAudioEngine::setEffectsVolume(float volume)
{
    record("setEffectsVolume", {}, false, volume);
    effectsVolume = clampVolume(volume);
}

}  // namespace kite
