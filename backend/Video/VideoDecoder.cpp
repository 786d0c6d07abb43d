#include "backend/Video/VideoDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace MobrixCore {

namespace {

const size_t kChunk = 4096;

// Theora's Y'CbCr is Rec. 601 video range: luma 16-235 and chroma 16-240 (centred on 128)
// span the full 0-255 of each colour channel. Each factor is the weight of one sample in
// one channel, expanded from its range (luma x 255/219, chroma x 255/224) and held with
// kFractionBits of fraction; the luma entries carry the half that rounds the sum.
const int kFractionBits = 16;
const double kOne = 1 << kFractionBits;
const double kLumaScale = 255.0 / 219.0;
const double kChromaScale = 255.0 / 224.0;
// BT.601's luma weights of red and blue; green's is what is left.
const double kRedWeight = 0.299;
const double kBlueWeight = 0.114;
const double kGreenWeight = 1.0 - kRedWeight - kBlueWeight;

void BuildTable(std::array<int32_t, 256>& table, int zero, double factor, double bias)
{
    for (int i = 0; i < 256; ++i)
        table[static_cast<size_t>(i)] = static_cast<int32_t>(std::lround((i - zero) * factor * kOne + bias));
}

inline uint32_t Clamp(int32_t value)
{
    return static_cast<uint32_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// One chroma sample's shares of the three channels (green's is taken away).
struct ChromaTerms {
    int32_t red, green, blue;
};

inline ChromaTerms TermsOf(const VideoDecoder::Tables& tables, unsigned char cb, unsigned char cr)
{
    return {tables.crToRed[cr], tables.crToGreen[cr] + tables.cbToGreen[cb], tables.cbToBlue[cb]};
}

inline uint32_t Pixel(const VideoDecoder::Tables& tables, unsigned char luma, const ChromaTerms& chroma)
{
    const int32_t level = tables.luma[luma];
    return 0xFF000000u | Clamp((level + chroma.red) >> kFractionBits) << 16 |
           Clamp((level - chroma.green) >> kFractionBits) << 8 | Clamp((level + chroma.blue) >> kFractionBits);
}

// One picture row whose chroma has a sample per pixel.
void ConvertFullRow(const VideoDecoder::Tables& tables, const unsigned char* luma, const unsigned char* cb,
                    const unsigned char* cr, unsigned width, uint32_t* out)
{
    for (unsigned k = 0; k < width; ++k)
        out[k] = Pixel(tables, luma[k], TermsOf(tables, cb[k], cr[k]));
}

// One picture row whose chroma has a sample per two pixels; `odd` when the picture starts
// on the second pixel of a sample. The pixels of a sample share its terms.
void ConvertHalvedRow(const VideoDecoder::Tables& tables, const unsigned char* luma, const unsigned char* cb,
                      const unsigned char* cr, bool odd, unsigned width, uint32_t* out)
{
    unsigned k = 0;
    if (odd) {
        out[0] = Pixel(tables, luma[0], TermsOf(tables, *cb++, *cr++));
        k = 1;
    }
    for (; k + 1 < width; k += 2) {
        const ChromaTerms chroma = TermsOf(tables, *cb++, *cr++);
        out[k] = Pixel(tables, luma[k], chroma);
        out[k + 1] = Pixel(tables, luma[k + 1], chroma);
    }
    if (k < width)
        out[k] = Pixel(tables, luma[k], TermsOf(tables, *cb, *cr));
}

// How many bits a chroma plane is narrower (x) and shorter (y) than the luma plane.
void ChromaShift(th_pixel_fmt format, int& xShift, int& yShift)
{
    xShift = format == TH_PF_444 ? 0 : 1;
    yShift = format == TH_PF_420 ? 1 : 0;
}

}  // namespace

VideoDecoder::Tables::Tables()
{
    BuildTable(luma, 16, kLumaScale, kOne / 2);
    BuildTable(crToRed, 128, 2.0 * (1.0 - kRedWeight) * kChromaScale, 0.0);
    BuildTable(crToGreen, 128, 2.0 * (1.0 - kRedWeight) * kRedWeight / kGreenWeight * kChromaScale, 0.0);
    BuildTable(cbToGreen, 128, 2.0 * (1.0 - kBlueWeight) * kBlueWeight / kGreenWeight * kChromaScale, 0.0);
    BuildTable(cbToBlue, 128, 2.0 * (1.0 - kBlueWeight) * kChromaScale, 0.0);
}

VideoDecoder::VideoDecoder(std::shared_ptr<const Bytes> bytes, HGE* hge)
    : VideoDecoder(bytes ? std::shared_ptr<const unsigned char>(bytes, bytes->data()) : nullptr,
                   bytes ? bytes->size() : 0, hge)
{
}

VideoDecoder::VideoDecoder(std::shared_ptr<const unsigned char> data, size_t size, HGE* hge)
    : _data(std::move(data)), _size(_data ? size : 0), _hge(hge)
{
    std::memset(&_page, 0, sizeof _page);
    std::memset(&_packet, 0, sizeof _packet);
    std::memset(&_stream, 0, sizeof _stream);
    ogg_sync_init(&_sync);
    th_info_init(&_info);
    th_comment_init(&_comment);
}

VideoDecoder::~VideoDecoder()
{
    th_info_clear(&_info);
    th_comment_clear(&_comment);
    // A failed open may leave the setup data behind.
    th_setup_free(_setup);
    th_decode_free(_context);
    if (_streamChosen)
        ogg_stream_clear(&_stream);
    ogg_sync_clear(&_sync);
}

bool VideoDecoder::Feed()
{
    const size_t left = _size - _readPosition;
    if (left == 0)
        return false;
    const size_t count = std::min(kChunk, left);
    char* buffer = ogg_sync_buffer(&_sync, static_cast<long>(count));
    if (!buffer)
        return false;
    std::memcpy(buffer, _data.get() + _readPosition, count);
    ogg_sync_wrote(&_sync, static_cast<long>(count));
    _readPosition += count;
    return true;
}

bool VideoDecoder::Fail(Refusal why)
{
    _ready = false;
    if (_refusal == Refusal::None)
        _refusal = why;
    return false;
}

bool VideoDecoder::RateWithinBounds(FrameRate rate)
{
    if (rate.numerator == 0 || rate.denominator == 0)
        return false;
    // numerator / denominator within the bounds, compared in whole numbers: 64 bits hold
    // a 32-bit term times 1000 exactly, and the bounds are whole in the forms used.
    const uint64_t numerator = rate.numerator, denominator = rate.denominator;
    static_assert(kSlowestRate * 10 == 1 && kFastestRate == 1000, "the comparisons below hold these bounds");
    return denominator <= numerator * 10 && numerator <= denominator * 1000;
}

bool VideoDecoder::Open()
{
    // Headers are read once; a second call changes nothing.
    if (_opened)
        return false;
    if (!_ready || !ReadHeaders())
        return Fail(!_streamChosen && _rateRefused ? Refusal::FrameRate : Refusal::NotPlayable);
    _headerRate = {_info.fps_numerator, _info.fps_denominator};
    const Refusal refusal = Accept();
    if (refusal != Refusal::None)
        return Fail(refusal);
    _context = th_decode_alloc(&_info, _setup);
    th_setup_free(_setup);
    _setup = nullptr;
    if (!_context)
        return Fail();
    // The picture the stream codes, as other players show it: libtheora's optional
    // deblocking and deringing would move block edges by tens of levels and cost time.
    int postProcessingLevel = 0;
    th_decode_ctl(_context, TH_DECCTL_SET_PPLEVEL, &postProcessingLevel, sizeof postProcessingLevel);
    _framePeriod = static_cast<float>(_info.fps_denominator) / static_cast<float>(_info.fps_numerator);
    _opened = true;
    return true;
}

// libtheora refuses an identification header whose rate has a zero term: the log should
// still say that the rate is what is wrong. The header's first 7 bytes name it; the rate's
// two big-endian terms are at bytes 22 to 29.
void VideoDecoder::NoteRefusedRate(const ogg_packet& packet)
{
    const unsigned char* bytes = packet.packet;
    if (_rateRefused || !bytes || packet.bytes < 30 || std::memcmp(bytes, "\x80theora", 7) != 0)
        return;
    auto term = [bytes](size_t at) {
        return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
    };
    const FrameRate rate{term(22), term(26)};
    if (RateWithinBounds(rate))
        return;
    _headerRate = rate;
    _rateRefused = true;
}

// The chosen stream is the first whose beginning page carries a Theora header; the
// beginning pages of every stream come before any other page of the file.
bool VideoDecoder::ReadHeaders()
{
    int headers = 0;
    bool beginningPagesOver = false;
    for (;;) {
        const int pageResult = ogg_sync_pageout(&_sync, &_page);
        if (pageResult == 0) {
            if (!Feed())
                return false;
            continue;
        }
        if (pageResult < 0)
            continue;  // bytes skipped while looking for the next page
        if (!beginningPagesOver && ogg_page_bos(&_page)) {
            ogg_stream_state candidate;
            if (ogg_stream_init(&candidate, ogg_page_serialno(&_page)) != 0)
                return false;
            ogg_packet first;
            const bool hasPacket = !_streamChosen && ogg_stream_pagein(&candidate, &_page) == 0 &&
                                   ogg_stream_packetout(&candidate, &first) > 0;
            if (hasPacket && th_decode_headerin(&_info, &_comment, &_setup, &first) >= 0) {
                _stream = candidate;
                _streamChosen = true;
                headers = 1;
            } else {
                if (hasPacket)
                    NoteRefusedRate(first);
                ogg_stream_clear(&candidate);
            }
            continue;
        }
        beginningPagesOver = true;
        if (!_streamChosen)
            return false;
        // Pages of other streams are refused by libogg.
        ogg_stream_pagein(&_stream, &_page);
        while (headers < 3) {
            const int packetResult = ogg_stream_packetout(&_stream, &_packet);
            if (packetResult == 0)
                break;
            if (packetResult < 0)
                return false;  // a gap inside the headers
            // 0 is video data where a header belongs; negative is a broken header.
            if (th_decode_headerin(&_info, &_comment, &_setup, &_packet) <= 0)
                return false;
            ++headers;
        }
        if (headers == 3)
            return true;
    }
}

VideoDecoder::Refusal VideoDecoder::Accept() const
{
    if (_info.pixel_fmt != TH_PF_420 && _info.pixel_fmt != TH_PF_422 && _info.pixel_fmt != TH_PF_444)
        return Refusal::NotPlayable;
    if (_info.frame_width == 0 || _info.frame_height == 0 || _info.frame_width > kMaxFrameSide ||
        _info.frame_height > kMaxFrameSide)
        return Refusal::NotPlayable;
    if (_info.pic_width == 0 || _info.pic_height == 0)
        return Refusal::NotPlayable;
    // Compared without sums that could wrap.
    if (!(_info.pic_x <= _info.frame_width && _info.pic_width <= _info.frame_width - _info.pic_x &&
          _info.pic_y <= _info.frame_height && _info.pic_height <= _info.frame_height - _info.pic_y))
        return Refusal::NotPlayable;
    // Last, so that the log names the rate only for a clip that would otherwise play.
    return RateWithinBounds(_headerRate) ? Refusal::None : Refusal::FrameRate;
}

int VideoDecoder::DecodeNext()
{
    if (!_ready || !_opened)
        return -1;
    for (;;) {
        const int packetResult = ogg_stream_packetout(&_stream, &_packet);
        if (packetResult > 0)
            break;
        if (packetResult < 0)
            continue;  // a gap: the packet after it follows
        int pageResult;
        while ((pageResult = ogg_sync_pageout(&_sync, &_page)) <= 0) {
            if (pageResult == 0 && !Feed()) {
                _ready = false;
                return -1;
            }
        }
        ogg_stream_pagein(&_stream, &_page);
    }
    if (_packet.granulepos >= 0)
        th_decode_ctl(_context, TH_DECCTL_SET_GRANPOS, &_packet.granulepos, sizeof _packet.granulepos);
    // Duplicate frames and broken packets leave the picture as it was.
    return th_decode_packetin(_context, &_packet, nullptr) == 0 ? 1 : 0;
}

bool VideoDecoder::Step(HTEXTURE texture)
{
    const int result = DecodeNext();
    if (result < 0)
        return false;
    if (result > 0)
        Convert(texture);
    return true;
}

bool VideoDecoder::Step(uint32_t* pixels, size_t pitch)
{
    const int result = DecodeNext();
    if (result < 0)
        return false;
    if (result > 0 && pixels)
        ConvertInto(pixels, pitch);
    return true;
}

void VideoDecoder::Convert(HTEXTURE texture)
{
    if (!_hge || !texture)
        return;
    const int width = static_cast<int>(_info.pic_width);
    const int height = static_cast<int>(_info.pic_height);
    // The texture is exactly the picture's size, so its rows are picture-width apart.
    DWORD* pixels = _hge->Texture_Lock(texture, false, 0, 0, width, height);
    if (!pixels)
        return;
    if (_hge->Texture_GetWidth(texture, false) == width && _hge->Texture_GetHeight(texture, false) == height)
        ConvertInto(pixels, _info.pic_width);
    _hge->Texture_Unlock(texture);
}

void VideoDecoder::ConvertInto(uint32_t* pixels, size_t pitch)
{
    th_ycbcr_buffer planes;
    if (th_decode_ycbcr_out(_context, planes) != 0)
        return;
    int xShift, yShift;
    ChromaShift(_info.pixel_fmt, xShift, yShift);
    const long long right = static_cast<long long>(_info.pic_x) + _info.pic_width;
    const long long bottom = static_cast<long long>(_info.pic_y) + _info.pic_height;
    // Every sample read lies inside its plane.
    if (planes[0].width < right || planes[0].height < bottom ||
        planes[1].width < ((right - 1) >> xShift) + 1 || planes[1].height < ((bottom - 1) >> yShift) + 1 ||
        planes[2].width < ((right - 1) >> xShift) + 1 || planes[2].height < ((bottom - 1) >> yShift) + 1)
        return;

    const unsigned picX = _info.pic_x;
    const unsigned width = _info.pic_width;
    // Each pixel takes the chroma sample whose area covers it, as common players' default
    // conversion does: no interpolation between chroma samples.
    for (unsigned j = 0; j < _info.pic_height; ++j) {
        const ptrdiff_t row = static_cast<ptrdiff_t>(_info.pic_y + j);
        const ptrdiff_t chromaRow = row >> yShift;
        const ptrdiff_t chromaColumn = static_cast<ptrdiff_t>(picX >> xShift);
        const unsigned char* luma = planes[0].data + row * planes[0].stride + picX;
        const unsigned char* cb = planes[1].data + chromaRow * planes[1].stride + chromaColumn;
        const unsigned char* cr = planes[2].data + chromaRow * planes[2].stride + chromaColumn;
        uint32_t* out = pixels + static_cast<size_t>(j) * pitch;
        if (xShift == 0)
            ConvertFullRow(_tables, luma, cb, cr, width, out);
        else
            ConvertHalvedRow(_tables, luma, cb, cr, (picX & 1) != 0, width, out);
    }
}

}  // namespace MobrixCore
