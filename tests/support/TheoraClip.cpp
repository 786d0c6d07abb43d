/*
 * Makes small Ogg Theora clips, optionally with a Vorbis stream, and reads them back with plain
 * libtheora. Each stream is encoded separately into whole pages held as byte vectors, and
 * EncodeTheoraClip places the beginning pages first and then interleaves the rest. On the reading
 * side, ExtractTheoraPackets pulls packets and granules from the first Theora stream. RepackTheora
 * pages those packets again, and DecodeWithLibtheora decodes them into cropped Y'CbCr pictures.
 */
#include "tests/support/TheoraClip.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace TestSupport {

namespace {

using Page = ClipBytes;

// Header and body are separate libogg buffers, and joined they give the page's bytes as they
// appear in a file.
Page PageBytes(const ogg_page& page)
{
    Page bytes(page.header, page.header + page.header_len);
    bytes.insert(bytes.end(), page.body, page.body + page.body_len);
    return bytes;
}

// With flush false, only pages libogg deems full come out and the rest waits for more packets.
// With flush true, every buffered packet is forced out, so the next packet starts a fresh page.
void TakePages(ogg_stream_state& stream, std::vector<Page>& pages, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page))
        pages.push_back(PageBytes(page));
}

// Rounds up to a multiple of 16: 17 becomes 32 and 16 stays 16.
int RoundUp16(int value)
{
    return (value + 15) & ~15;
}

// Most significant byte first: i = 0 takes bits 24 to 31, so 16 is stored as 0, 0, 0, 16.
void PutBigEndian32(unsigned char* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

bool TheoraPages(const ClipFormat& format, int frames, const FramePainter& paint, std::vector<Page>& pages)
{
    th_info info;
    th_info_init(&info);
    info.frame_width = static_cast<ogg_uint32_t>(format.frameWidth ? format.frameWidth
                                                                   : RoundUp16(format.pictureX + format.pictureWidth));
    info.frame_height = static_cast<ogg_uint32_t>(
        format.frameHeight ? format.frameHeight : RoundUp16(format.pictureY + format.pictureHeight));
    info.pic_width = static_cast<ogg_uint32_t>(format.pictureWidth);
    info.pic_height = static_cast<ogg_uint32_t>(format.pictureHeight);
    info.pic_x = static_cast<ogg_uint32_t>(format.pictureX);
    info.pic_y = static_cast<ogg_uint32_t>(format.pictureY);
    info.fps_numerator = format.fpsNumerator;
    info.fps_denominator = format.fpsDenominator;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = format.pixelFormat;
    info.target_bitrate = 0;
    info.quality = format.quality;
    // With a shift of 6, the low six bits of a granule position count frames since the last
    // keyframe, up to 63.
    info.keyframe_granule_shift = 6;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    if (!encoder) {
        th_info_clear(&info);
        return false;
    }
    ogg_uint32_t keyframes = static_cast<ogg_uint32_t>(format.keyframeEvery);
    th_encode_ctl(encoder, TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &keyframes, sizeof keyframes);

    ogg_stream_state stream;
    // This serial differs from the Vorbis stream's, as each logical stream in one Ogg file needs
    // its own.
    ogg_stream_init(&stream, 0x7EA);
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    bool first = true;
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        // The copy can be altered without touching the encoder's buffer, and it lives until
        // packetin has stored the bytes.
        std::vector<unsigned char> copy(packet.packet, packet.packet + packet.bytes);
        // The rate's two 32-bit terms follow the sizes and the picture's offset.
        if (first && format.rateInHeader && copy.size() >= 30) {
            PutBigEndian32(copy.data() + 22, format.headerFpsNumerator);
            PutBigEndian32(copy.data() + 26, format.headerFpsDenominator);
        }
        packet.packet = copy.data();
        ogg_stream_packetin(&stream, &packet);
        // The identification header alone on the beginning page.
        if (first)
            TakePages(stream, pages, true);
        first = false;
    }
    // The comment and setup headers end their page here, so frame data never shares a page with
    // them.
    TakePages(stream, pages, true);

    // Buffers for the whole frame; the chroma planes follow the pixel format.
    const int xShift = format.pixelFormat == TH_PF_444 ? 0 : 1;
    const int yShift = format.pixelFormat == TH_PF_420 ? 1 : 0;
    th_ycbcr_buffer planes;
    std::vector<unsigned char> storage[3];
    for (int p = 0; p < 3; ++p) {
        planes[p].width = static_cast<int>(info.frame_width) >> (p ? xShift : 0);
        planes[p].height = static_cast<int>(info.frame_height) >> (p ? yShift : 0);
        planes[p].stride = planes[p].width;
        // Samples start at 128, and the buffers persist between frames, so anything a painter
        // skips keeps the previous frame's values.
        storage[p].assign(static_cast<size_t>(planes[p].width * planes[p].height), 128);
        planes[p].data = storage[p].data();
    }
    bool ok = true;
    for (int i = 0; i < frames && ok; ++i) {
        paint(i, planes);
        ok = th_encode_ycbcr_in(encoder, planes) == 0;
        // The last flag is nonzero only on the final frame, letting the encoder mark the closing
        // packet as end of stream.
        const int last = i + 1 == frames ? 1 : 0;
        while (ok && th_encode_packetout(encoder, last, &packet) > 0) {
            ogg_stream_packetin(&stream, &packet);
            TakePages(stream, pages, false);
        }
    }
    TakePages(stream, pages, true);
    ogg_stream_clear(&stream);
    th_comment_clear(&comment);
    th_encode_free(encoder);
    th_info_clear(&info);
    return ok;
}

// Encodes mono silence at 22050 Hz and VBR quality 0.1; it returns false only when that setup
// fails.
bool VorbisPages(std::vector<Page>& pages)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, 22050, 0.1f) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x50D);
    ogg_packet header, commentHeader, codeHeader;
    // The first header sits alone on the beginning page, and the comment and codebook headers are
    // then flushed together, so audio starts on a new page.
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    TakePages(stream, pages, true);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    TakePages(stream, pages, true);

    // A tenth of a second of silence.
    const int samples = 2205;
    float** buffer = vorbis_analysis_buffer(&dsp, samples);
    // Mono, so buffer[0] is the only channel; 2205 is 22050 divided by ten.
    std::memset(buffer[0], 0, sizeof(float) * samples);
    vorbis_analysis_wrote(&dsp, samples);
    // Writing zero samples ends the input, so blockout drains every remaining block.
    vorbis_analysis_wrote(&dsp, 0);
    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&stream, &packet);
            TakePages(stream, pages, false);
        }
    }
    TakePages(stream, pages, true);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

void Append(ClipBytes& out, const Page& page)
{
    out.insert(out.end(), page.begin(), page.end());
}

}  // namespace

// If either encoding fails or yields no page, the result is empty. With 4 video pages, 3 audio
// pages and Before, the order is a0 v0 a1 v1 a2 v2 v3: page i of audio precedes page i of video.
ClipBytes EncodeTheoraClip(const ClipFormat& format, int frames, const FramePainter& paint, SoundStream sound)
{
    std::vector<Page> video;
    if (!TheoraPages(format, frames, paint, video) || video.empty())
        return {};
    std::vector<Page> audio;
    if (sound != SoundStream::None && (!VorbisPages(audio) || audio.empty()))
        return {};
    ClipBytes out;
    if (sound == SoundStream::Before)
        Append(out, audio[0]);
    Append(out, video[0]);
    if (sound == SoundStream::After)
        Append(out, audio[0]);
    for (size_t i = 1; i < video.size() || i < audio.size(); ++i) {
        if (i < audio.size())
            Append(out, audio[i]);
        if (i < video.size())
            Append(out, video[i]);
    }
    return out;
}

ClipBytes EncodeVorbisOnly()
{
    std::vector<Page> audio;
    ClipBytes out;
    if (VorbisPages(audio))
        for (const Page& page : audio)
            Append(out, page);
    return out;
}

// The lambda holds its own copy of colours, and the index picks one modulo the list, so with three
// colours frame 4 gets colours[1]. Each row is set separately because rows begin a stride apart.
FramePainter SolidFrames(const std::vector<YCbCr>& colours)
{
    return [colours](int index, th_ycbcr_buffer& planes) {
        const YCbCr& colour = colours[static_cast<size_t>(index) % colours.size()];
        for (int p = 0; p < 3; ++p)
            for (int y = 0; y < planes[p].height; ++y)
                std::memset(planes[p].data + y * planes[p].stride, colour[static_cast<size_t>(p)],
                            static_cast<size_t>(planes[p].width));
    };
}

// Luma spans 30 to 219 and chroma 60 to 199. Each frame moves luma by 17 and chroma by 9, and p *
// 50 keeps Cb and Cr apart; x / 2 and y / 2 make chroma step every second sample.
FramePainter PatternFrames()
{
    return [](int index, th_ycbcr_buffer& planes) {
        for (int p = 0; p < 3; ++p)
            for (int y = 0; y < planes[p].height; ++y)
                for (int x = 0; x < planes[p].width; ++x) {
                    const int value = p == 0 ? 30 + (x * 11 + y * 5 + index * 17) % 190
                                             : 60 + ((x / 2) * 37 + (y / 2) * 23 + p * 50 + index * 9) % 140;
                    planes[p].data[y * planes[p].stride + x] = static_cast<unsigned char>(value);
                }
    };
}

namespace {

// Rounds half up and then clamps: 254.6 gives 255, and -3.2 rounds to -3, which clamps to 0.
uint32_t Channel(double value)
{
    const double rounded = std::floor(value + 0.5);
    return static_cast<uint32_t>(rounded < 0.0 ? 0.0 : (rounded > 255.0 ? 255.0 : rounded));
}

}  // namespace

// Red takes 1.402 times Cr, blue 1.772 times Cb, and kg is 0.587. {235, 128, 128} scales to 255 in
// every channel, giving 0xFFFFFFFF; alpha is always 0xFF in the top byte, with red in bits 16 to
// 23.
uint32_t ExpectedPixel(const YCbCr& s)
{
    // Rec. 601 in video range: luma 16-235 and chroma 16-240 to 0-255, BT.601's weights.
    const double y = (s[0] - 16) * 255.0 / 219.0;
    const double cb = (s[1] - 128) * 255.0 / 224.0;
    const double cr = (s[2] - 128) * 255.0 / 224.0;
    const double kr = 0.299, kb = 0.114, kg = 1.0 - kr - kb;
    const uint32_t red = Channel(y + 2.0 * (1.0 - kr) * cr);
    const uint32_t green = Channel(y - 2.0 * (1.0 - kb) * kb / kg * cb - 2.0 * (1.0 - kr) * kr / kg * cr);
    const uint32_t blue = Channel(y + 2.0 * (1.0 - kb) * cb);
    return 0xFF000000u | red << 16 | green << 8 | blue;
}

// Alpha is included, so 0xFF102030 against 0xFF10222D gives 3.
int ChannelDistance(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        worst = std::max(worst, d < 0 ? -d : d);
    }
    return worst;
}

// Resets out and hands the whole file to the sync layer at once. The first beginning page with the
// Theora identification marker fixes the stream. Earlier pages are skipped, and pages of other
// serials fail pagein and are skipped too. Granules pair with packets, and libogg gives -1 to
// packets that do not end a page.
bool ExtractTheoraPackets(const ClipBytes& bytes, TheoraPackets& out)
{
    out = TheoraPackets();
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
    ogg_stream_state stream;
    bool found = false;
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) > 0) {
        if (!found && ogg_page_bos(&page) && page.body_len >= 7 &&
            std::memcmp(page.body, "\x80theora", 7) == 0) {
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            found = true;
        }
        if (!found || ogg_stream_pagein(&stream, &page) != 0)
            continue;
        ogg_packet packet;
        while (ogg_stream_packetout(&stream, &packet) > 0) {
            out.packets.emplace_back(packet.packet, packet.packet + packet.bytes);
            out.granules.push_back(packet.granulepos);
        }
    }
    if (found)
        ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    return found;
}

// Each packet is copied out, numbered from 0, and flagged as beginning if first and end if last. A
// missing granule becomes -1, and a flush follows each of the first three packets.
ClipBytes RepackTheora(const TheoraPackets& packets)
{
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x7EB);
    std::vector<Page> pages;
    for (size_t i = 0; i < packets.packets.size(); ++i) {
        std::vector<unsigned char> copy = packets.packets[i];
        ogg_packet packet{};
        packet.packet = copy.data();
        packet.bytes = static_cast<long>(copy.size());
        packet.b_o_s = i == 0;
        packet.e_o_s = i + 1 == packets.packets.size();
        packet.granulepos = i < packets.granules.size() ? packets.granules[i] : -1;
        packet.packetno = static_cast<ogg_int64_t>(i);
        ogg_stream_packetin(&stream, &packet);
        TakePages(stream, pages, i < 3);
    }
    TakePages(stream, pages, true);
    ogg_stream_clear(&stream);
    ClipBytes out;
    for (const Page& page : pages)
        Append(out, page);
    return out;
}

// The three headers must each be accepted, with headerin returning above 0, before a decoder is
// allocated, and setup is freed right after. The result is true whenever a decoder was made, even
// if no picture came out.
bool DecodeWithLibtheora(const ClipBytes& bytes, std::vector<DecodedPicture>& pictures)
{
    pictures.clear();
    TheoraPackets packets;
    if (!ExtractTheoraPackets(bytes, packets) || packets.packets.size() < 3)
        return false;
    th_info info;
    th_comment comment;
    th_info_init(&info);
    th_comment_init(&comment);
    th_setup_info* setup = nullptr;
    size_t next = 0;
    bool ok = true;
    for (; next < 3 && ok; ++next) {
        ogg_packet packet{};
        packet.packet = packets.packets[next].data();
        packet.bytes = static_cast<long>(packets.packets[next].size());
        packet.b_o_s = next == 0;
        ok = th_decode_headerin(&info, &comment, &setup, &packet) > 0;
    }
    th_dec_ctx* decoder = ok ? th_decode_alloc(&info, setup) : nullptr;
    th_setup_free(setup);
    if (decoder) {
        // No post-processing, as the player.
        int level = 0;
        th_decode_ctl(decoder, TH_DECCTL_SET_PPLEVEL, &level, sizeof level);
        const int xShift = info.pixel_fmt == TH_PF_444 ? 0 : 1;
        const int yShift = info.pixel_fmt == TH_PF_420 ? 1 : 0;
        for (; next < packets.packets.size(); ++next) {
            ogg_packet packet{};
            packet.packet = packets.packets[next].data();
            packet.bytes = static_cast<long>(packets.packets[next].size());
            packet.granulepos = packets.granules[next];
            // Any nonzero result, duplicate frames as well as errors, adds no picture.
            if (th_decode_packetin(decoder, &packet, nullptr) != 0)
                continue;
            th_ycbcr_buffer planes;
            th_decode_ycbcr_out(decoder, planes);
            DecodedPicture picture;
            picture.width = static_cast<int>(info.pic_width);
            picture.height = static_cast<int>(info.pic_height);
            // Crops by pic_y and pic_x and reads chroma at the shifted position, so in 4:2:0 the
            // pixel at x 5, y 3 uses chroma sample 2, 1.
            for (int j = 0; j < picture.height; ++j) {
                const int y = static_cast<int>(info.pic_y) + j;
                for (int k = 0; k < picture.width; ++k) {
                    const int x = static_cast<int>(info.pic_x) + k;
                    picture.samples.push_back({planes[0].data[y * planes[0].stride + x],
                                               planes[1].data[(y >> yShift) * planes[1].stride + (x >> xShift)],
                                               planes[2].data[(y >> yShift) * planes[2].stride + (x >> xShift)]});
                }
            }
            pictures.push_back(std::move(picture));
        }
        th_decode_free(decoder);
    }
    th_comment_clear(&comment);
    th_info_clear(&info);
    return decoder != nullptr;
}

}  // namespace TestSupport
