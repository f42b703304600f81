#pragma once

namespace kite {

// Puts the engine's process-wide state back as a fresh start finds it, so
// each test starts its app afresh: no scene, view, listeners, actions or
// schedules (the director's reset); the settings store written out and
// forgotten (the next use reads the file again); no textures; no platform,
// audio engine or web-opener handler installed; drawing on; the log without
// a sink and printed. Installed decoders and fonts stay: they hold no state
// of an app run.
void resetEngineForTests();

}  // namespace kite
