/*
 * Builds an Ogg FLAC tone in memory with libFLAC. The encoder is set to mono, 16-bit, 44.1 kHz and
 * given an Ogg write callback that appends every byte to a vector. It is then fed one block of
 * sine samples, finished and freed.
 */
#pragma once
// FLAC in an Ogg container, as `flac --ogg` writes it: libsndfile writes no such file, so
// libFLAC's own encoder makes it.
#include <FLAC/stream_encoder.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace TestSupport {

// A mono 16-bit sine of `seconds` at 440 Hz, 44.1 kHz.
inline std::vector<unsigned char> OggFlacTone(double seconds)
{
    std::vector<unsigned char> file;
    FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
    if (!encoder)
        throw std::runtime_error("no FLAC encoder");
    FLAC__stream_encoder_set_channels(encoder, 1);
    FLAC__stream_encoder_set_bits_per_sample(encoder, 16);
    FLAC__stream_encoder_set_sample_rate(encoder, 44100);
    // A capture-free lambda converts to the plain function pointer libFLAC takes, and the vector
    // reaches it through the client-data pointer &file.
    const auto write = [](const FLAC__StreamEncoder*, const FLAC__byte bytes[], size_t count, uint32_t, uint32_t,
                          void* out) {
        auto* target = static_cast<std::vector<unsigned char>*>(out);
        target->insert(target->end(), bytes, bytes + count);
        return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
    };
    // The read, seek, tell and metadata callbacks are null, so the encoder can only append bytes
    // and never rewrites earlier ones.
    if (FLAC__stream_encoder_init_ogg_stream(encoder, nullptr, write, nullptr, nullptr, nullptr, &file) !=
        FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
        FLAC__stream_encoder_delete(encoder);
        throw std::runtime_error("no Ogg FLAC encoder");
    }
    // The count truncates, so 0.5 seconds gives 22050 samples; with one channel the interleaved
    // buffer is simply the sample list.
    std::vector<FLAC__int32> samples(static_cast<size_t>(seconds * 44100));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<FLAC__int32>(16000 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / 44100.0));
    FLAC__stream_encoder_process_interleaved(encoder, samples.data(), static_cast<uint32_t>(samples.size()));
    FLAC__stream_encoder_finish(encoder);
    FLAC__stream_encoder_delete(encoder);
    return file;
}

}  // namespace TestSupport
