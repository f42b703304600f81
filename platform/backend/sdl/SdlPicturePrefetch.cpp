#include "backend/sdl/SdlPicturePrefetch.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>

#include "backend/sdl/SdlImageDecoder.h"
#include "core/Log.h"
#include "render/TextureCache.h"

namespace kite {

namespace {

// A list is what one first frame showed: a handful of pictures. Anything
// longer, or a file larger than any picture of the app, is not fetched.
constexpr std::size_t mostPictures = 32;
constexpr std::streamoff largestFile = 16 << 20;
constexpr int largestReduction = TextureCache::largestReduction;

bool usableName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

std::vector<std::uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::streamoff size = in.tellg();
    if (size <= 0 || size > largestFile) return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
    return bytes;
}

}  // namespace

SdlPicturePrefetch::SdlPicturePrefetch(std::vector<std::string> paths, const std::vector<int>& reductions)
{
    if (paths.size() > mostPictures) paths.resize(mostPictures);
    entries.resize(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        entries[i].path = std::move(paths[i]);
        if (i < reductions.size()) entries[i].reduction = std::clamp(reductions[i], 1, largestReduction);
    }
    if (entries.empty()) return;
    // SDL sets up its error buffer (thread-local storage) and its SIMD
    // alignment on first use without a lock: done here, before the worker
    // exists, both threads only read them.
    SDL_ClearError();
    SDL_SIMDGetAlignment();
    // An SDL thread, so SDL frees what it keeps for the thread (its error
    // buffer) when the thread ends.
    worker = SDL_CreateThread(
        [](void* self) {
            static_cast<SdlPicturePrefetch*>(self)->decodeAll();
            return 0;
        },
        "pictures", this);
    joined = worker == nullptr;
    if (!worker) {
        // No second thread: every picture is decoded when it is asked for.
        log("SdlPicturePrefetch: no thread to decode pictures ahead (%s)", SDL_GetError());
        entries.clear();
    }
}

void SdlPicturePrefetch::decodeAll()
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry& e = entries[i];
        try {
            e.bytes = readFile(e.path);
            e.ready = !e.bytes.empty() && SdlImageDecoder::decodeByteOrdered(e.bytes, e.image);
            e.fullWidth = e.image.width;
            e.fullHeight = e.image.height;
            // Halved here, where the main thread would otherwise do it while
            // the window waits for its first frame.
            if (e.ready && e.reduction > 1) e.image = TextureCache::reduce(e.image, e.reduction);
        } catch (const std::bad_alloc&) {
            // Left to the decoder, which reports it as it would have.
            e.ready = false;
        }
        if (!e.ready) {
            e.bytes.clear();
            e.image = Image{};
        }
        {
            const std::lock_guard<std::mutex> hold(lock);
            done = i + 1;
        }
        progressed.notify_all();
    }
}

SdlPicturePrefetch::~SdlPicturePrefetch()
{
    wait();
}

void SdlPicturePrefetch::wait()
{
    std::unique_lock<std::mutex> hold(lock);
    if (joined) return;
    if (joining) {
        progressed.wait(hold, [this] { return joined; });
        return;
    }
    joining = true;
    SDL_Thread* ending = worker;
    hold.unlock();
    SDL_WaitThread(ending, nullptr);
    hold.lock();
    worker = nullptr;
    joined = true;
    progressed.notify_all();
}

bool SdlPicturePrefetch::takeAmong(std::size_t from, std::size_t to, const std::vector<std::uint8_t>& bytes,
                                   Image& out, int* reduction, int* fullWidth, int* fullHeight)
{
    for (std::size_t i = from; i < to; ++i) {
        Entry& e = entries[i];
        if (!e.ready || e.bytes != bytes || (!reduction && e.reduction > 1)) continue;
        out = std::move(e.image);
        if (reduction) *reduction = e.reduction;
        if (fullWidth) *fullWidth = e.fullWidth;
        if (fullHeight) *fullHeight = e.fullHeight;
        e.ready = false;
        e.bytes = {};
        e.image = Image{};
        ++taken;
        return true;
    }
    return false;
}

bool SdlPicturePrefetch::take(const std::vector<std::uint8_t>& bytes, Image& out, int* reduction, int* fullWidth,
                              int* fullHeight)
{
    {
        std::unique_lock<std::mutex> hold(lock);
        for (std::size_t seen = 0;;) {
            // Only the entries finished since the last look can be new matches.
            const std::size_t now = done;
            if (takeAmong(seen, now, bytes, out, reduction, fullWidth, fullHeight)) return true;
            seen = now;
            if (seen == entries.size()) break;
            progressed.wait(hold, [&] { return done > seen; });
        }
    }
    // Not fetched: the caller decodes it, once the worker uses SDL_image no more.
    wait();
    return false;
}

void SdlPicturePrefetch::release()
{
    wait();
    const std::lock_guard<std::mutex> hold(lock);
    entries.clear();
    entries.shrink_to_fit();
    done = 0;
}

int SdlPicturePrefetch::getTaken()
{
    const std::lock_guard<std::mutex> hold(lock);
    return taken;
}

int SdlPicturePrefetch::getHeld()
{
    wait();
    const std::lock_guard<std::mutex> hold(lock);
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return e.ready; }));
}

std::vector<std::string> SdlPicturePrefetch::readList(const std::string& file, std::vector<int>* reductions)
{
    std::vector<std::string> names;
    if (reductions) reductions->clear();
    std::ifstream in(file);
    for (std::string line; names.size() < mostPictures && std::getline(in, line);) {
        const std::size_t tab = line.find('\t');
        int factor = 1;
        if (tab != std::string::npos) {
            // Any other factor than one a picture is reduced by: fetched whole.
            const std::string given = line.substr(tab + 1);
            if (given.size() == 1 && given[0] >= '2' && given[0] <= '0' + largestReduction) factor = given[0] - '0';
            line.resize(tab);
        }
        if (!usableName(line)) continue;
        names.push_back(line);
        if (reductions) reductions->push_back(factor);
    }
    return names;
}

bool SdlPicturePrefetch::writeList(const std::string& file, const std::vector<std::string>& names,
                                   const std::vector<int>& reductions)
{
    // Written whole under another name and moved over the old list, so a
    // start never reads half a list.
    const std::string temporary = file + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string& name = names[i];
            if (!usableName(name) || name.find_first_of("\t\n") != std::string::npos) continue;
            out << name;
            if (i < reductions.size() && reductions[i] > 1) out << '\t' << reductions[i];
            out << '\n';
        }
        if (!out.flush()) return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    return !error;
}

}  // namespace kite
