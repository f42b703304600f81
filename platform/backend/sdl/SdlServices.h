#pragma once

namespace kite {

// The services the SDL libraries provide to the engine. Both backends call
// installSdlFonts at start-up (labels need it, headless too); the desktop
// backend also calls installSdlAudio (headless records sound instead).
void installSdlFonts();
void installSdlAudio();
// Both of the above.
void installSdlServices();

}  // namespace kite
