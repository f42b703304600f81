// Checks the committed run-time assets: every themed picture exists in every
// theme folder and decodes to a size that fits its place on screen, and every
// sound is a real MP3 of a plausible length.  Headers are read directly (PNG
// IHDR, JPEG SOF, MPEG frame + Xing/LAME tag) so no image or audio library is
// needed.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#ifndef ROTASELECT_SOURCE_DIR
#error "ROTASELECT_SOURCE_DIR must name the source tree that holds images/, sounds/ and fonts/"
#endif

namespace {

// Each check is a table row run as a GoogleTest parameter: the row's path is joined to this root,
// readFile loads the whole file, and a small parser pulls the facts to test out of its bytes. The
// parsers share only that byte vector and the readers be32 and be16, which do no bounds checks, so
// the length has to be tested before they are called. Failure travels as an empty vector, an empty
// optional or a negative length, and the tests assert on these before they compare values.
// pngHasAlpha relies on pngSize having succeeded on the same bytes.
const std::string kRoot = ROTASELECT_SOURCE_DIR;

// Opening at the end makes tellg give the file size. A file that can't be opened and one of zero
// bytes both come back as an empty vector, so callers can't tell them apart.
std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Each byte is widened before the shift, because a uint8_t promotes to signed int and 0x89 << 24
// would not fit. The caller must ensure that at + 3 is in range. Bytes 00 00 06 00 give 1536.
std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) |
           std::uint32_t(b[at + 3]);
}

std::uint32_t be16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t(b[at]) << 8) | std::uint32_t(b[at + 1]);
}

struct PixelSize {
    std::uint32_t w = 0;
    std::uint32_t h = 0;
};

std::optional<PixelSize> pngSize(const std::vector<std::uint8_t>& b) {
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 33 bytes are the 8-byte signature plus a whole IHDR chunk: length 4, type 4, data 13, CRC 4.
    // This also covers byte 25, which pngHasAlpha reads without a check.
    if (b.size() < 33) return std::nullopt;
    for (int i = 0; i < 8; ++i)
        if (b[i] != sig[i]) return std::nullopt;
    // The chunk length fills bytes 8 to 11, so the type starts at 12 and the data at 16, with
    // width first and then height.
    if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return std::nullopt;
    return PixelSize{be32(b, 16), be32(b, 20)};
}

// Colour type of the PNG: 6 (RGBA) or 4 (grey + alpha) carry an alpha channel,
// and a palette image (3) may carry one in a tRNS chunk.
bool pngHasAlpha(const std::vector<std::uint8_t>& b) {
    const std::uint8_t colourType = b[25];
    if (colourType == 4 || colourType == 6) return true;
    // A chunk's length counts its data only, so the step adds 12 for the length, type and CRC
    // fields. IHDR, at 8 with 13 data bytes, leads to 33. The step is never below 12, so the walk
    // ends even on damaged lengths.
    for (std::size_t at = 8; at + 8 <= b.size();) {
        const std::uint32_t len = be32(b, at);
        if (b[at + 4] == 't' && b[at + 5] == 'R' && b[at + 6] == 'N' && b[at + 7] == 'S') return true;
        at += 12 + std::size_t(len);
    }
    return false;
}

// Walks the marker segments after the two-byte start marker until the first frame header. Bytes
// that fall out of step with the markers, or data that ends too early, give nullopt.
std::optional<PixelSize> jpegSize(const std::vector<std::uint8_t>& b) {
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF) return std::nullopt;
        const std::uint8_t marker = b[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        const std::uint32_t len = be16(b, at + 2);
        // C4, C8 and CC lie in the same range but are not frame headers (C4 holds Huffman tables),
        // so reading a size from them would give nonsense.
        const bool isSof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isSof) {
            // From the marker on: marker 2, length 2, precision 1, height 2, width 2, nine bytes
            // in all. Height is stored before width, hence the swapped offsets below.
            if (at + 9 > b.size()) return std::nullopt;
            return PixelSize{be16(b, at + 7), be16(b, at + 5)};
        }
        // The stored length includes its own two bytes but not the marker's two. A segment at 2
        // with length 16 is followed by one at 20.
        at += 2 + len;
    }
    return std::nullopt;
}

// Decoded length of an MP3 in seconds, from the first frame header and the
// Xing/Info frame count (less the LAME encoder delay and padding when present).
struct Mp3Info {
    bool syncAtStart = false;
    // Stays negative on every early return of mp3Info, so a test for more than zero catches each
    // case where no length could be worked out.
    double seconds = -1.0;
};

Mp3Info mp3Info(const std::vector<std::uint8_t>& b) {
    Mp3Info info;
    std::size_t at = 0;
    if (b.size() >= 10 && b[0] == 'I' && b[1] == 'D' && b[2] == '3') {
        // ID3v2 sizes use seven bits per byte and leave out the 10-byte tag header. Size bytes 00
        // 00 02 01 mean 257, which puts the first frame at 267.
        const std::size_t tag = (std::size_t(b[6] & 0x7f) << 21) | (std::size_t(b[7] & 0x7f) << 14) |
                                (std::size_t(b[8] & 0x7f) << 7) | std::size_t(b[9] & 0x7f);
        at = 10 + tag;
    }
    if (at + 4 > b.size() || b[at] != 0xFF || (b[at + 1] & 0xE0) != 0xE0) return info;
    info.syncAtStart = true;
    const int version = (b[at + 1] >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const int layer = (b[at + 1] >> 1) & 3;    // 1: Layer III
    const int rateIndex = (b[at + 2] >> 2) & 3;
    const int mode = (b[at + 3] >> 6) & 3;  // 3: mono
    // Rate index 3 and version 1 are reserved values. The index must be rejected here, since it
    // would read past the end of rates.
    if (layer != 1 || rateIndex == 3 || version == 1) return info;
    static const int rates[3] = {44100, 48000, 32000};
    int rate = rates[rateIndex];
    if (version == 2) rate /= 2;
    if (version == 0) rate /= 4;
    const int samplesPerFrame = version == 3 ? 1152 : 576;
    // The Xing or Info tag follows the 4-byte frame header and the side information, whose size
    // depends on version and channel mode. In an MPEG-1 stereo file it is 36 bytes after the frame
    // start.
    const std::size_t side = version == 3 ? (mode == 3 ? 17 : 32) : (mode == 3 ? 9 : 17);
    const std::size_t xing = at + 4 + side;
    if (xing + 16 > b.size()) return info;
    const bool tagged = (b[xing] == 'X' && b[xing + 1] == 'i' && b[xing + 2] == 'n' && b[xing + 3] == 'g') ||
                        (b[xing] == 'I' && b[xing + 1] == 'n' && b[xing + 2] == 'f' && b[xing + 3] == 'o');
    // Bit 0 of the flags says that a frame count is present; without it the bytes at xing + 8 mean
    // something else.
    if (!tagged || !(be32(b, xing + 4) & 1)) return info;
    double samples = double(be32(b, xing + 8)) * samplesPerFrame;
    // 120 is the tag with all its optional fields: name 4, flags 4, frames 4, bytes 4, seek table
    // 100, quality 4.
    const std::size_t lame = xing + 120;
    if (lame + 24 <= b.size() && b[lame] == 'L' && b[lame + 1] == 'A' && b[lame + 2] == 'M' && b[lame + 3] == 'E') {
        const std::size_t dp = lame + 21;
        // Delay and padding are 12-bit numbers packed into three bytes. 24 05 A0 gives delay 0x240
        // = 576 and padding 0x5A0 = 1440.
        const std::uint32_t delay = (std::uint32_t(b[dp]) << 4) | (b[dp + 1] >> 4);
        const std::uint32_t padding = (std::uint32_t(b[dp + 1] & 0x0f) << 8) | b[dp + 2];
        samples -= double(delay) + double(padding);
    }
    // 1000 MPEG-1 frames at 44100 Hz, less 576 and 1440 samples, give 1149984 / 44100, about 26.08
    // s.
    info.seconds = samples / rate;
    return info;
}

// ---------------------------------------------------------------- pictures

struct PictureCase {
    const char* file;
    std::uint32_t minW, maxW, minH, maxH;  // min == max: the size is fixed by the layout
    // False means that alpha is not checked, not that it is forbidden.
    bool needsAlpha;
};

// Bounds follow the places the layout gives each picture, in design units.
const PictureCase kThemedPictures[] = {
    {"bg.jpg", 1536, 1536, 2048, 2048, false},
    {"preview.jpg", 300, 1536, 300, 1248, false},
    {"top-bar.png", 1536, 1536, 4, 200, false},
    {"title.png", 300, 1100, 60, 200, true},
    {"txt-number-option.png", 200, 700, 40, 140, true},
    {"txt-enter-title.png", 150, 700, 40, 140, true},
    {"txt-result-is.png", 150, 700, 40, 140, true},
    {"btn-ok.png", 80, 220, 50, 120, true},
    {"btn-start.png", 80, 220, 50, 120, true},
    {"btn-back.png", 80, 220, 50, 120, true},
    {"btn-load.png", 80, 220, 50, 120, true},
    {"btn-save.png", 80, 220, 50, 120, true},
    {"btn-home.png", 80, 220, 50, 120, true},
    {"btn-replay.png", 80, 220, 50, 120, true},
    {"icon-setting.png", 60, 150, 60, 150, true},
    {"icon-theme.png", 60, 150, 60, 150, true},
    {"icon-close.png", 50, 120, 50, 120, true},
    {"icon-delete.png", 40, 120, 40, 120, true},
    {"arrow-left.png", 60, 150, 60, 150, true},
    {"arrow-right.png", 60, 150, 60, 150, true},
    {"field-num-of-option.png", 160, 300, 100, 150, true},
    {"field-enter-title.png", 450, 520, 80, 95, true},
    {"wheel-outer.png", 1100, 1100, 1100, 1100, true},
    {"wheel-long-shadow.png", 1050, 2000, 1050, 2000, true},
    {"wheel-middle-spin.png", 120, 300, 120, 300, true},
    {"wheel-pointer-1.png", 60, 200, 60, 200, true},
    {"wheel-pointer-2.png", 20, 120, 40, 200, true},
    {"theme-selection.png", 480, 520, 250, 280, false},
};

// Folder names under both images/ and sounds/. A name added here at once requires the full picture
// set and a bg_music.mp3 for that theme.
const char* const kThemes[] = {"default", "christmas", "wild-party", "halloween", "new-year"};

struct PictureParam {
    std::string path;
    PictureCase c;
};

std::vector<PictureParam> allPictures() {
    std::vector<PictureParam> out;
    for (const char* theme : kThemes)
        for (const PictureCase& c : kThemedPictures)
            out.push_back({std::string("images/") + theme + "/" + c.file, c});
    out.push_back({"images/btn-apply.png", {"btn-apply.png", 100, 240, 50, 110, true}});
    out.push_back({"images/icon-close.png", {"icon-close.png", 50, 120, 50, 120, true}});
    return out;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PictureParam. Failures then show the path instead of raw bytes.
void PrintTo(const PictureParam& p, std::ostream* os) { *os << p.path; }

class PictureFile : public ::testing::TestWithParam<PictureParam> {};

TEST_P(PictureFile, ExistsAndHasItsSize) {
    const PictureParam& p = GetParam();
    const std::vector<std::uint8_t> bytes = readFile(kRoot + "/" + p.path);
    ASSERT_FALSE(bytes.empty()) << p.path << " is missing or empty";
    const std::string name = p.path;
    // The extension alone picks the parser, so a PNG saved under a .jpg name fails.
    const bool isJpeg = name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0;
    const std::optional<PixelSize> size = isJpeg ? jpegSize(bytes) : pngSize(bytes);
    ASSERT_TRUE(size.has_value()) << p.path << " does not start like a " << (isJpeg ? "JPEG" : "PNG");
    EXPECT_GE(size->w, p.c.minW) << p.path;
    EXPECT_LE(size->w, p.c.maxW) << p.path;
    EXPECT_GE(size->h, p.c.minH) << p.path;
    EXPECT_LE(size->h, p.c.maxH) << p.path;
    if (!isJpeg && p.c.needsAlpha) {
        EXPECT_TRUE(pngHasAlpha(bytes)) << p.path << " has no alpha channel";
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique:
// two paths that differ only in punctuation would clash. The cast is needed because isalnum is
// undefined for negative char values.
std::string pictureName(const ::testing::TestParamInfo<PictureParam>& tested)
{
    std::string s;
    for (char ch : tested.param.path) s += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return s;
}

INSTANTIATE_TEST_SUITE_P(Themes, PictureFile, ::testing::ValuesIn(allPictures()), pictureName);

// ---------------------------------------------------------------- sounds

struct SoundCase {
    std::string path;
    // Both bounds are inclusive.
    double minSeconds, maxSeconds;
};

std::vector<SoundCase> allSounds() {
    std::vector<SoundCase> out = {
        {"sounds/button_click.mp3", 0.005, 0.3},
        // the flap ticks up to 35 times in 5 s, so one tick must be over in well under 1/7 s
        {"sounds/collision.mp3", 0.005, 0.12},
        {"sounds/win.mp3", 1.0, 4.0},
    };
    for (const char* theme : kThemes)
        out.push_back({std::string("sounds/") + theme + "/bg_music.mp3", 30.0, 180.0});
    return out;
}

void PrintTo(const SoundCase& s, std::ostream* os) { *os << s.path; }

class SoundFile : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundFile, IsMp3OfPlausibleLength) {
    const SoundCase& s = GetParam();
    const std::vector<std::uint8_t> bytes = readFile(kRoot + "/" + s.path);
    ASSERT_FALSE(bytes.empty()) << s.path << " is missing or empty";
    const Mp3Info info = mp3Info(bytes);
    ASSERT_TRUE(info.syncAtStart) << s.path << " starts with neither an ID3 tag nor an MPEG frame";
    // Reached with a valid sync, so a failure here points at the header or its tag, not at a file
    // of the wrong type.
    ASSERT_GT(info.seconds, 0.0) << s.path << " carries no frame count to measure its length";
    EXPECT_GE(info.seconds, s.minSeconds) << s.path;
    EXPECT_LE(info.seconds, s.maxSeconds) << s.path;
}

std::string soundName(const ::testing::TestParamInfo<SoundCase>& tested)
{
    std::string s;
    for (char ch : tested.param.path) s += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return s;
}

INSTANTIATE_TEST_SUITE_P(Sounds, SoundFile, ::testing::ValuesIn(allSounds()), soundName);

// ---------------------------------------------------------------- fonts

struct FontCase {
    const char* path;
};

void PrintTo(const FontCase& f, std::ostream* os) { *os << f.path; }

class FontFile : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontFile, IsSfntFont) {
    const std::vector<std::uint8_t> bytes = readFile(kRoot + "/" + GetParam().path);
    // An sfnt file opens with a 12-byte table header, and the check also keeps be32 inside the
    // vector. A missing file has size 0 and fails here too.
    ASSERT_GE(bytes.size(), 12u) << GetParam().path << " is missing or truncated";
    // Only single fonts pass; a font collection, which starts with 'ttcf', is refused.
    const std::uint32_t tag = be32(bytes, 0);
    EXPECT_TRUE(tag == 0x00010000u || tag == 0x74727565u /* 'true' */ || tag == 0x4F54544Fu /* 'OTTO' */)
        << GetParam().path << " is not an sfnt font";
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, FontFile,
    ::testing::Values(FontCase{"fonts/DroidSansFallback.ttf"}, FontCase{"fonts/LiberationSans-Regular.ttf"},
                      FontCase{"fonts/LiberationSans-Bold.ttf"}, FontCase{"fonts/LiberationSans-Italic.ttf"},
                      FontCase{"fonts/NanumGothic.ttf"}, FontCase{"fonts/NotoSansArabic-Regular.ttf"},
                      FontCase{"fonts/NotoSansHebrew-Regular.ttf"},
                      FontCase{"fonts/NotoSansDevanagari-Regular.ttf"},
                      FontCase{"fonts/NotoSansThai-Regular.ttf"}, FontCase{"fonts/NotoColorEmoji.ttf"}),
    [](const ::testing::TestParamInfo<FontCase>& tested) {
        std::string s;
        for (const char* p = tested.param.path; *p; ++p)
            s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return s;
    });

// Any non-empty file passes, as the text itself is not examined. EXPECT lets one run report all
// the missing files.
TEST(FontLicences, EachBundledFamilyHasItsLicence) {
    for (const char* licence : {"fonts/LICENSES/DroidSansFallback.txt", "fonts/LICENSES/LiberationSans.txt",
                                "fonts/LICENSES/NanumGothic.txt", "fonts/LICENSES/NotoSans.txt",
                                "fonts/LICENSES/NotoColorEmoji.txt"}) {
        EXPECT_FALSE(readFile(kRoot + "/" + licence).empty()) << licence << " is missing";
    }
}

}  // namespace
