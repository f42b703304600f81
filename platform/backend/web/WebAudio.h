#pragma once

namespace kite {

// Installs the Web Audio engine as the app's AudioEngine. Call once at
// start-up, before the app asks for any sound.
void installWebAudio();

}  // namespace kite
