// WebAudioEngine: sound on Web Audio. Files are fetched by their asset
// address and decoded once; one music track loops without a gap; volumes
// apply at once. Until the user's first gesture nothing plays (browsers
// refuse it): what was asked for before starts then. Every request is
// recorded in window.rotaselect.audioEvents for the browser tests.
//
// Sections: the JavaScript side (context, unlock, effects, music, volumes,
// failures); the engine's calls.

#include "backend/web/WebAudioEngine.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <memory>

#include "backend/web/WebAudio.h"
#include "core/Log.h"

namespace {

kite::WebAudioEngine* liveEngine = nullptr;

float clampVolume(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

// The script side keeps the browser objects: the AudioContext, the decoded
// buffers, the playing sources and their gain nodes. The C++ side keeps what
// the app can ask back (ids, volumes, the music file), so answers never wait
// for the browser.
// clang-format off
EM_JS(void, kite_audio_setup, (), {
    if (Module.kiteAudio) return;
    var root = (globalThis.rotaselect = globalThis.rotaselect || {});
    root.audioEvents = root.audioEvents || [];
    root.audioUnlocked = false;
    // An effect that waits longer than this for its file or for the first
    // gesture would sound out of step with what caused it: it is dropped.
    var stillRecentMs = 300;
    var A = {
        ctx: null, offline: null, unlocked: false,
        files: {}, effects: {}, pending: {},
        music: null, musicGain: null, musicVolume: 1, effectsVolume: 1,
        failures: []
    };
    Module.kiteAudio = A;

    A.record = function(event) {
        event.time = performance.now();
        root.audioEvents.push(event);
        // A long session must not grow the page without bound.
        if (root.audioEvents.length > 20000) root.audioEvents.splice(0, 10000);
    };

    // Decoding needs a context; before the first gesture an offline one
    // decodes without asking the browser for sound (no autoplay warning).
    A.decoder = function() {
        if (A.ctx) return A.ctx;
        if (!A.offline) {
            var Offline = globalThis.OfflineAudioContext || globalThis.webkitOfflineAudioContext;
            if (!Offline) return null;
            A.offline = new Offline(2, 1, 44100);
        }
        return A.offline;
    };

    A.fail = function(file, entry, why) {
        entry.state = "failed";
        entry.bytes = null;
        A.record({kind: "failed", file: file, reason: why ? "not audio" : "not found"});
        A.failures.push(file);
        _kite_web_audio_failed(A.failures.length - 1, why);
        entry.waiters.forEach(function(w) { w(); });
        entry.waiters = [];
    };

    A.decode = function(file, entry) {
        var decoder = A.decoder();
        if (!decoder || !entry.bytes) return;
        var bytes = entry.bytes;
        entry.bytes = null;
        entry.state = "decoding";
        var done = false;
        var ok = function(buffer) {
            if (done) return;
            done = true;
            entry.state = "ready";
            entry.buffer = buffer;
            entry.waiters.forEach(function(w) { w(); });
            entry.waiters = [];
        };
        var bad = function() {
            if (done) return;
            done = true;
            A.fail(file, entry, 1);
        };
        try {
            var p = decoder.decodeAudioData(bytes, ok, bad);
            if (p && p.catch) p.catch(bad);
        } catch (e) {
            bad();
        }
    };

    // The entry of a file, fetched and decoded the first time it is named.
    A.load = function(file) {
        var entry = A.files[file];
        if (entry) return entry;
        entry = A.files[file] = {state: "fetching", bytes: null, buffer: null, waiters: []};
        fetch(file).then(function(response) {
            if (!response.ok) throw new Error("HTTP " + response.status);
            return response.arrayBuffer();
        }).then(function(bytes) {
            entry.bytes = bytes;
            entry.state = "fetched";
            A.decode(file, entry);
        }, function() {
            A.fail(file, entry, 0);
        });
        return entry;
    };

    A.whenReady = function(entry, then) {
        if (entry.state === "ready" || entry.state === "failed") then();
        else entry.waiters.push(then);
    };

    A.startEffect = function(id, file, loop, gain) {
        var entry = A.files[file];
        var source = A.ctx.createBufferSource();
        source.buffer = entry.buffer;
        source.loop = !!loop;
        var node = A.ctx.createGain();
        node.gain.value = A.effectsVolume * gain;
        source.connect(node);
        node.connect(A.ctx.destination);
        A.effects[id] = {source: source, node: node, gain: gain};
        source.onended = function() { delete A.effects[id]; };
        source.start();
        A.record({kind: "effectStarted", file: file, id: id, volume: A.effectsVolume * gain});
    };

    // Plays a pending effect if it is ready, audio is unlocked and it is
    // still recent; drops it when it can no longer play in step.
    A.settle = function(id) {
        var p = A.pending[id];
        if (!p) return;
        var entry = A.files[p.file];
        if (entry.state === "failed") {
            delete A.pending[id];
            return;
        }
        var late = performance.now() - p.asked > stillRecentMs;
        if (A.unlocked && entry.state === "ready" && !late) {
            delete A.pending[id];
            A.startEffect(id, p.file, p.loop, p.gain);
        } else if (late) {
            delete A.pending[id];
            A.record({kind: "effectDropped", file: p.file, id: id});
        }
    };

    A.startMusic = function() {
        var m = A.music;
        if (!m || !m.wanted || m.source || !A.unlocked) return;
        var entry = A.files[m.file];
        if (!entry || entry.state !== "ready") return;
        if (!A.musicGain) {
            A.musicGain = A.ctx.createGain();
            A.musicGain.connect(A.ctx.destination);
        }
        A.musicGain.gain.value = A.musicVolume;
        var source = A.ctx.createBufferSource();
        source.buffer = entry.buffer;
        // The whole decoded track loops in the audio thread: no gap.
        source.loop = m.loop;
        source.connect(A.musicGain);
        source.onended = function() {
            if (A.music === m && m.source === source) {
                m.source = null;
                m.wanted = false;
            }
        };
        m.source = source;
        source.start();
        A.record({kind: "musicStarted", file: m.file, volume: A.musicVolume});
    };

    A.stopMusicSource = function() {
        var m = A.music;
        if (m && m.source) {
            var source = m.source;
            m.source = null;
            try { source.stop(); } catch (e) {}
        }
    };

    var gestures = ["pointerdown", "pointerup", "touchend", "mousedown", "keydown", "click"];
    var running = function() {
        if (A.unlocked) return;
        A.unlocked = true;
        root.audioUnlocked = true;
        gestures.forEach(function(t) { window.removeEventListener(t, unlock, true); });
        A.record({kind: "unlocked"});
        // Files fetched so far are decoded again by the real context, at
        // its own sample rate; those decoded offline keep their buffers.
        Object.keys(A.files).forEach(function(file) {
            var entry = A.files[file];
            if (entry.state === "fetched") A.decode(file, entry);
        });
        Object.keys(A.pending).forEach(function(id) { A.settle(Number(id)); });
        A.startMusic();
        if (document.hidden) A.ctx.suspend();
    };
    var unlock = function() {
        if (!A.ctx) {
            var Context = globalThis.AudioContext || globalThis.webkitAudioContext;
            if (!Context) return;
            try {
                A.ctx = new Context();
            } catch (e) {
                return;
            }
        }
        if (A.ctx.state === "running") {
            running();
            return;
        }
        A.ctx.resume().then(function() {
            if (A.ctx.state === "running") running();
        }, function() {});
    };
    gestures.forEach(function(t) { window.addEventListener(t, unlock, {capture: true, passive: true}); });

    // A hidden page is silent; shown again, the music goes on where it was.
    document.addEventListener("visibilitychange", function() {
        if (!A.ctx || !A.unlocked) return;
        if (document.hidden) A.ctx.suspend();
        else A.ctx.resume();
    });
});

EM_JS(void, kite_audio_preload, (const char* file), {
    var name = UTF8ToString(file);
    var A = Module.kiteAudio;
    A.record({kind: "preload", file: name});
    A.load(name);
});

// 1 when the effect plays or may still play, 0 when its file is known bad.
EM_JS(int, kite_audio_play_effect, (unsigned id, const char* file, int loop, float gain), {
    var name = UTF8ToString(file);
    var A = Module.kiteAudio;
    A.record({kind: "effect", file: name, id: id, loop: !!loop, volume: gain});
    var entry = A.load(name);
    if (entry.state === "failed") return 0;
    if (A.unlocked && entry.state === "ready") {
        A.startEffect(id, name, loop, gain);
        return 1;
    }
    A.pending[id] = {file: name, loop: loop, gain: gain, asked: performance.now()};
    A.whenReady(entry, function() { A.settle(id); });
    setTimeout(function() { A.settle(id); }, 350);
    return 1;
});

EM_JS(void, kite_audio_stop_effect, (unsigned id), {
    var A = Module.kiteAudio;
    A.record({kind: "stopEffect", id: id});
    delete A.pending[id];
    var e = A.effects[id];
    if (e) {
        delete A.effects[id];
        try { e.source.stop(); } catch (err) {}
    }
});

EM_JS(void, kite_audio_stop_all_effects, (), {
    var A = Module.kiteAudio;
    A.record({kind: "stopAllEffects"});
    A.pending = {};
    Object.keys(A.effects).forEach(function(id) {
        try { A.effects[id].source.stop(); } catch (err) {}
    });
    A.effects = {};
});

EM_JS(void, kite_audio_set_effects_volume, (float volume), {
    var A = Module.kiteAudio;
    A.record({kind: "effectsVolume", volume: volume});
    A.effectsVolume = volume;
    Object.keys(A.effects).forEach(function(id) {
        var e = A.effects[id];
        e.node.gain.value = volume * e.gain;
    });
});

// 0 when the track's file is known bad.
EM_JS(int, kite_audio_play_music, (const char* file, int loop), {
    var name = UTF8ToString(file);
    var A = Module.kiteAudio;
    A.record({kind: "music", file: name, loop: !!loop, volume: A.musicVolume});
    A.stopMusicSource();
    var m = A.music = {file: name, loop: !!loop, wanted: true, source: null};
    var entry = A.load(name);
    if (entry.state === "failed") {
        m.wanted = false;
        return 0;
    }
    A.whenReady(entry, function() {
        if (entry.state === "failed" && A.music === m) m.wanted = false;
        else A.startMusic();
    });
    return 1;
});

EM_JS(void, kite_audio_stop_music, (), {
    var A = Module.kiteAudio;
    A.record({kind: "stopMusic", file: A.music ? A.music.file : ""});
    A.stopMusicSource();
    if (A.music) A.music.wanted = false;
});

EM_JS(int, kite_audio_music_wanted, (), {
    var m = Module.kiteAudio.music;
    return m && m.wanted ? 1 : 0;
});

EM_JS(void, kite_audio_set_music_volume, (float volume), {
    var A = Module.kiteAudio;
    A.record({kind: "musicVolume", volume: volume});
    A.musicVolume = volume;
    // At once; at 0 the track keeps running, so it comes back where it is.
    if (A.musicGain) A.musicGain.gain.value = volume;
});

EM_JS(void, kite_audio_failure_file, (int index, char* out, int size), {
    stringToUTF8(Module.kiteAudio.failures[index] || "", out, size);
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void kite_web_audio_failed(int index, int why)
{
    char file[1024];
    kite_audio_failure_file(index, file, sizeof file);
    if (liveEngine) liveEngine->reportFailure(file, why);
}

namespace kite {

WebAudioEngine::WebAudioEngine()
{
    kite_audio_setup();
    liveEngine = this;
}

WebAudioEngine::~WebAudioEngine()
{
    if (liveEngine == this) liveEngine = nullptr;
}

void WebAudioEngine::reportFailure(const std::string& file, int why)
{
    // Once per file: a button that clicks a missing sound must not fill the log.
    if (reported.insert(file).second) {
        KITE_LOG_WARNING("AudioEngine: sound file %s %s; staying silent", file.c_str(),
                         why == 0 ? "not found" : "is not audio the browser can decode");
    }
}

void WebAudioEngine::preloadEffect(const std::string& file)
{
    kite_audio_preload(file.c_str());
}

unsigned int WebAudioEngine::playEffect(const std::string& file, bool loop, float, float, float gain)
{
    const unsigned int id = nextId++;
    return kite_audio_play_effect(id, file.c_str(), loop ? 1 : 0, clampVolume(gain)) ? id : 0;
}

void WebAudioEngine::stopEffect(unsigned int id)
{
    if (id != 0) kite_audio_stop_effect(id);
}

void WebAudioEngine::stopAllEffects()
{
    kite_audio_stop_all_effects();
}

void WebAudioEngine::playBackgroundMusic(const std::string& file, bool loop)
{
    musicFile = file;
    kite_audio_play_music(file.c_str(), loop ? 1 : 0);
}

void WebAudioEngine::stopBackgroundMusic()
{
    kite_audio_stop_music();
}

bool WebAudioEngine::isBackgroundMusicPlaying() const
{
    // Asked for and not known to be bad: before the first gesture and while
    // the file arrives it counts as playing, as the app sees it.
    return kite_audio_music_wanted() != 0;
}

void WebAudioEngine::setBackgroundMusicVolume(float volume)
{
    musicVolume = clampVolume(volume);
    kite_audio_set_music_volume(musicVolume);
}

void WebAudioEngine::setEffectsVolume(float volume)
{
    effectsVolume = clampVolume(volume);
    kite_audio_set_effects_volume(effectsVolume);
}

void installWebAudio()
{
    AudioEngine::setInstance(std::make_unique<WebAudioEngine>());
}

}  // namespace kite
