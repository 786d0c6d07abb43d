/*
 * Decodes tracker modules through libopenmpt into interleaved stereo float frames behind
 * AudioDecoder. OpenModule returns a decoder only when the module loads, and leaves a reason in
 * why otherwise. LooksLikeModule only probes a header. The decoder plays the song once at the rate
 * given to Open, and Seek and Rewind move by order and row.
 */
#include <libopenmpt/libopenmpt.hpp>

#include <cstdint>
#include <exception>
#include <ostream>
#include <streambuf>
#include <string>

#include "platform/hge/audio/AudioDecoder.h"

namespace hgeplatform {

namespace {

// libopenmpt reports load warnings on a stream; the game has no use for them.
class NullBuffer final : public std::streambuf {
protected:
    // Reports each character as written, so libopenmpt's log text is dropped without putting the
    // stream into a failed state.
    int overflow(int c) override { return traits_type::not_eof(c); }
};

class ModuleDecoder final : public AudioDecoder {
public:
    bool Open(const void* data, size_t size, int rate, std::string& why)
    {
        try {
            module_ = std::make_unique<openmpt::module>(data, size, log_);
        } catch (const std::exception& e) {
            why = std::string("libopenmpt says \"") + e.what() + "\"";
            return false;
        } catch (...) {
            why = "libopenmpt could not load it";
            return false;
        }
        // The song ends once; looping is the channel's business.
        module_->set_repeat_count(0);
        channels_ = 2;
        rate_ = rate;
        return true;
    }

    size_t Read(float* out, size_t frames) override
    {
        try {
            return module_->read_interleaved_stereo(rate_, frames, out);
        } catch (...) {
            return 0;
        }
    }

    bool Rewind() override { return Seek(0, 0); }

    bool Seek(int order, int row) override
    {
        try {
            // Negative positions are clamped, so order -1, row -1 seeks to order 0, row 0.
            module_->set_position_order_row(order < 0 ? 0 : order, row < 0 ? 0 : row);
            return true;
        } catch (...) {
            return false;
        }
    }

private:
    // The module keeps a reference to its log stream: both outlive it.
    NullBuffer sink_;
    std::ostream log_{&sink_};
    std::unique_ptr<openmpt::module> module_;
};

}  // namespace

std::unique_ptr<AudioDecoder> OpenModule(const void* data, size_t size, int rate, std::string* why)
{
    // Stays when data is null or size is 0, because Open is then never called; a failed Open
    // overwrites it.
    std::string reason = "the file is empty";
    auto decoder = std::make_unique<ModuleDecoder>();
    if (data && size > 0 && decoder->Open(data, size, rate, reason))
        return decoder;
    if (why)
        *why = reason;
    return nullptr;
}

bool LooksLikeModule(const void* data, size_t size)
{
    if (!data || size == 0)
        return false;
    try {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        // The whole buffer serves as both header and file size; a probe that gives anything but
        // success counts as false.
        return openmpt::probe_file_header(openmpt::probe_file_header_flags_default2, bytes, size, size) ==
               openmpt::probe_file_header_result_success;
    } catch (...) {
        return false;
    }
}

}  // namespace hgeplatform
