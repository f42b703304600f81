#include "backend/sdl/SdlPicturePrefetch.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>

#include "backend/sdl/SdlImageDecoder.h"
#include "core/Log.h"

namespace kite {

namespace {

// A list is what one first frame showed: a handful of pictures. Anything
// longer, or a file larger than any picture of the app, is not fetched.
constexpr std::size_t mostPictures = 32;
constexpr std::streamoff largestFile = 16 << 20;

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

SdlPicturePrefetch::SdlPicturePrefetch(std::vector<std::string> paths)
{
    if (paths.size() > mostPictures) paths.resize(mostPictures);
    entries.resize(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) entries[i].path = std::move(paths[i]);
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
                                   Image& out)
{
    for (std::size_t i = from; i < to; ++i) {
        Entry& e = entries[i];
        if (!e.ready || e.bytes != bytes) continue;
        out = std::move(e.image);
        e.ready = false;
        e.bytes = {};
        e.image = Image{};
        ++taken;
        return true;
    }
    return false;
}

bool SdlPicturePrefetch::take(const std::vector<std::uint8_t>& bytes, Image& out)
{
    {
        std::unique_lock<std::mutex> hold(lock);
        for (std::size_t seen = 0;;) {
            // Only the entries finished since the last look can be new matches.
            const std::size_t now = done;
            if (takeAmong(seen, now, bytes, out)) return true;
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

std::vector<std::string> SdlPicturePrefetch::readList(const std::string& file)
{
    std::vector<std::string> names;
    std::ifstream in(file);
    for (std::string line; names.size() < mostPictures && std::getline(in, line);) {
        if (usableName(line)) names.push_back(line);
    }
    return names;
}

bool SdlPicturePrefetch::writeList(const std::string& file, const std::vector<std::string>& names)
{
    // Written whole under another name and moved over the old list, so a
    // start never reads half a list.
    const std::string temporary = file + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (const std::string& name : names) {
            if (usableName(name) && name.find('\n') == std::string::npos) out << name << '\n';
        }
        if (!out.flush()) return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    return !error;
}

}  // namespace kite
