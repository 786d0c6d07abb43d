/*
 * Decodes in-memory sound files through libsndfile, which reads them through a MemoryCursor and
 * the Cursor callbacks. OpenSoundFile returns a SoundFileDecoder only when Open succeeds. The
 * cursor points into the caller's bytes, so those bytes must outlive the decoder. Open accepts
 * mono or stereo at 1 to 768000 Hz, and otherwise gives a reason, with a note for Ogg FLAC.
 */
#include <sndfile.h>

#include <cstring>
#include <mutex>
#include <string>

#include "platform/hge/audio/AudioDecoder.h"

namespace hgeplatform {

namespace {

// libsndfile reads through this cursor; it never writes.
struct MemoryCursor {
    const unsigned char* data = nullptr;
    sf_count_t size = 0;
    sf_count_t pos = 0;
};

sf_count_t CursorLength(void* user)
{
    return static_cast<MemoryCursor*>(user)->size;
}

sf_count_t CursorSeek(sf_count_t offset, int whence, void* user)
{
    auto* c = static_cast<MemoryCursor*>(user);
    sf_count_t base = 0;
    switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = c->pos; break;
    case SEEK_END: base = c->size; break;
    default: return -1;
    }
    // Rejects a target before 0 or past the end, but landing exactly on the end is allowed. With
    // size 100 and pos 40, SEEK_CUR by -50 or by +70 fails, while +60 moves to 100.
    if ((offset < 0 && -offset > base) || (offset > 0 && offset > c->size - base))
        return -1;
    c->pos = base + offset;
    return c->pos;
}

sf_count_t CursorRead(void* ptr, sf_count_t count, void* user)
{
    auto* c = static_cast<MemoryCursor*>(user);
    if (count <= 0 || c->pos >= c->size)
        return 0;
    // Clamps the count to what remains: with size 100 and pos 90, a count of 32 copies 10 bytes.
    const sf_count_t n = count < c->size - c->pos ? count : c->size - c->pos;
    std::memcpy(ptr, c->data + c->pos, static_cast<size_t>(n));
    c->pos += n;
    return n;
}

sf_count_t CursorWrite(const void*, sf_count_t, void*)
{
    // Refuses writes by reporting 0 bytes written; files are only opened for reading.
    return 0;
}

sf_count_t CursorTell(void* user)
{
    return static_cast<MemoryCursor*>(user)->pos;
}

// FLAC in an Ogg container: the first packet of the first page is FLAC's Ogg mapping header
// ("\x7FFLAC"), or, in the older mapping, the native "fLaC" marker.
bool IsOggFlac(const unsigned char* data, size_t size)
{
    constexpr size_t kPageHeader = 27;
    if (size < kPageHeader || std::memcmp(data, "OggS", 4) != 0)
        return false;
    // Byte 26 of an Ogg page header is its segment count, and a segment table of that many bytes
    // follows, so the first packet starts 27 + count bytes in.
    const size_t packet = kPageHeader + data[kPageHeader - 1];
    if (size < packet + 5)
        return false;
    return std::memcmp(data + packet, "\x7F" "FLAC", 5) == 0 || std::memcmp(data + packet, "fLaC", 4) == 0;
}

class SoundFileDecoder final : public AudioDecoder {
public:
    bool Open(const void* data, size_t size, std::string& why)
    {
        // libsndfile keeps &cursor_ for reading, so the decoder must not move while file_ is open;
        // it lives on the heap.
        cursor_.data = static_cast<const unsigned char*>(data);
        cursor_.size = static_cast<sf_count_t>(size);
        SF_VIRTUAL_IO io{CursorLength, CursorSeek, CursorRead, CursorWrite, CursorTell};
        SF_INFO info{};
        {
            // libsndfile keeps the reason of a failed open in one slot for the whole process:
            // opens are taken one at a time so that each reads its own.
            static std::mutex openMutex;
            const std::lock_guard<std::mutex> lock(openMutex);
            file_ = sf_open_virtual(&io, SFM_READ, &info, &cursor_);
            if (!file_) {
                const std::string said = std::string("libsndfile says \"") + sf_strerror(nullptr) + "\"";
                why = IsOggFlac(cursor_.data, size) ? "FLAC in an Ogg container is not read (" + said + ")" : said;
                return false;
            }
        }
        // A file that opened but is refused here stays in file_, and the destructor closes it.
        if (info.channels < 1 || info.channels > 2) {
            why = std::to_string(info.channels) + " channels";
            return false;
        }
        if (info.samplerate < 1 || info.samplerate > 768000) {
            why = "a sample rate of " + std::to_string(info.samplerate) + " Hz";
            return false;
        }
        channels_ = info.channels;
        rate_ = info.samplerate;
        return true;
    }

    ~SoundFileDecoder() override
    {
        if (file_)
            sf_close(file_);
    }

    size_t Read(float* out, size_t frames) override
    {
        const sf_count_t n = sf_readf_float(file_, out, static_cast<sf_count_t>(frames));
        // A negative or zero count from libsndfile both mean nothing was read.
        return n > 0 ? static_cast<size_t>(n) : 0;
    }

    // sf_seek returns the new frame offset, so 0 means the rewind reached the first frame.
    bool Rewind() override { return sf_seek(file_, 0, SEEK_SET) == 0; }

private:
    MemoryCursor cursor_;
    SNDFILE* file_ = nullptr;
};

}  // namespace

std::unique_ptr<AudioDecoder> OpenSoundFile(const void* data, size_t size, std::string* why)
{
    std::string reason = "the file is empty";
    auto decoder = std::make_unique<SoundFileDecoder>();
    if (data && size > 0 && decoder->Open(data, size, reason))
        return decoder;
    if (why)
        *why = reason;
    return nullptr;
}

}  // namespace hgeplatform
