#include "backend/sdl/SdlAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "core/Log.h"
#include "store/FileUtils.h"

namespace kite {

namespace {

constexpr int mixChannels = 32;

int mixVolume(float volume)
{
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// ALSA reports every failed probe of a missing sound card on standard error
// (a dozen "ALSA lib ..." lines); its messages go to the debug log instead.
extern "C" void alsaToLog(const char* file, int line, const char* function, int, const char* fmt, ...)
{
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    log("AudioEngine: ALSA %s:%d (%s): %s", file ? file : "", line, function ? function : "", text);
}

void quietenAlsa()
{
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    // The library SDL opens itself when it probes ALSA; the handle is kept
    // so the handler stays installed for the life of the process.
    static void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(alsaToLog);
}

}  // namespace

SdlAudioEngine::SdlAudioEngine()
{
    open = openDevice();
    if (open) {
        Mix_AllocateChannels(mixChannels);
        channels.assign(mixChannels, Channel{});
    }
}

SdlAudioEngine::~SdlAudioEngine()
{
    if (open) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    if (music) Mix_FreeMusic(music);
    for (auto& [file, chunk] : chunks) {
        if (chunk) Mix_FreeChunk(chunk);
    }
    if (open) {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlAudioEngine::openDevice()
{
    quietenAlsa();
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
        Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) == 0) {
        return true;
    }
    // No sound card (or no sound server): the dummy driver plays in real
    // time into nothing, so music position and effect channels behave as on
    // a real device.
    std::string reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Over SDL_AUDIODRIVER too: the driver it names is the one that failed.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
        Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) == 0) {
        KITE_LOG_WARNING("AudioEngine: no audio device (%s); playing silently on the dummy driver",
                         reason.c_str());
        return true;
    }
    KITE_LOG_ERROR("AudioEngine: no audio device (%s) and no dummy driver (%s); sound is off", reason.c_str(),
                   SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

std::string SdlAudioEngine::getDriverName() const
{
    const char* name = open ? SDL_GetCurrentAudioDriver() : nullptr;
    return name ? name : "";
}

void SdlAudioEngine::reportMissing(const std::string& file, const char* why)
{
    // Once per file: a button that clicks a missing sound must not fill the log.
    if (reported.insert(file).second)
        KITE_LOG_WARNING("AudioEngine: sound file %s %s; staying silent", file.c_str(), why);
}

Mix_Chunk* SdlAudioEngine::chunkFor(const std::string& file)
{
    auto it = chunks.find(file);
    if (it != chunks.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    if (full.empty()) {
        reportMissing(file, "not found");
    } else if (open) {
        chunk = Mix_LoadWAV(full.c_str());
        if (!chunk) reportMissing(file, "is not audio SDL_mixer can decode");
    }
    // A failure is remembered too, so the file is not read again on every play.
    chunks[file] = chunk;
    waiting.erase(std::remove(waiting.begin(), waiting.end(), file), waiting.end());
    return chunk;
}

// Decoding waits for time the app has between frames (loadOneWaiting), or
// for the first play: the sounds a start preloads (milliseconds of MP3
// decoding) come after its first frame, not before it.
void SdlAudioEngine::preloadEffect(const std::string& file)
{
    if (chunks.count(file) || std::find(waiting.begin(), waiting.end(), file) != waiting.end()) return;
    waiting.push_back(file);
}

bool SdlAudioEngine::loadOneWaiting()
{
    if (waiting.empty()) return false;
    chunkFor(std::string(waiting.front()));
    return true;
}

unsigned int SdlAudioEngine::playEffect(const std::string& file, bool loop, float, float pan, float gain)
{
    Mix_Chunk* chunk = chunkFor(file);
    if (!open || !chunk) return 0;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(channels.size())) return 0;
    channels[channel] = Channel{nextId++, std::clamp(gain, 0.0f, 1.0f)};
    Mix_Volume(channel, mixVolume(effectsVolume * channels[channel].gain));
    // Panning stays on a channel until reset, so set it on every play.
    pan = std::clamp(pan, -1.0f, 1.0f);
    auto left = static_cast<Uint8>(std::lround(255 * (pan > 0 ? 1 - pan : 1)));
    auto right = static_cast<Uint8>(std::lround(255 * (pan < 0 ? 1 + pan : 1)));
    Mix_SetPanning(channel, left, right);
    return channels[channel].id;
}

void SdlAudioEngine::stopEffect(unsigned int id)
{
    if (!open || id == 0) return;
    for (std::size_t ch = 0; ch < channels.size(); ++ch) {
        // A finished sound's channel may be playing a newer one by now.
        if (channels[ch].id == id) {
            if (Mix_Playing(static_cast<int>(ch))) Mix_HaltChannel(static_cast<int>(ch));
            channels[ch].id = 0;
        }
    }
}

void SdlAudioEngine::stopAllEffects()
{
    if (open) Mix_HaltChannel(-1);
}

void SdlAudioEngine::playBackgroundMusic(const std::string& file, bool loop)
{
    if (open) Mix_HaltMusic();
    if (music) {
        Mix_FreeMusic(music);
        music = nullptr;
    }
    musicFile = file;
    std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    if (full.empty()) {
        reportMissing(file, "not found");
        return;
    }
    if (!open) return;
    music = Mix_LoadMUS(full.c_str());
    if (!music) {
        reportMissing(file, "is not audio SDL_mixer can decode");
        return;
    }
    Mix_VolumeMusic(mixVolume(musicVolume));
    if (Mix_PlayMusic(music, loop ? -1 : 0) != 0)
        KITE_LOG_WARNING("AudioEngine: cannot play %s (%s)", file.c_str(), Mix_GetError());
}

void SdlAudioEngine::stopBackgroundMusic()
{
    if (open) Mix_HaltMusic();
}

bool SdlAudioEngine::isBackgroundMusicPlaying() const
{
    return open && music && Mix_PlayingMusic();
}

void SdlAudioEngine::setBackgroundMusicVolume(float volume)
{
    musicVolume = std::clamp(volume, 0.0f, 1.0f);
    // Volume 0 keeps the track running, so it comes back where it is.
    if (open) Mix_VolumeMusic(mixVolume(musicVolume));
}

void SdlAudioEngine::setEffectsVolume(float volume)
{
    effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    if (!open) return;
    // At once for the sounds playing now, and for every later play.
    for (std::size_t ch = 0; ch < channels.size(); ++ch) {
        Mix_Volume(static_cast<int>(ch), mixVolume(effectsVolume * channels[ch].gain));
    }
}

}  // namespace kite
