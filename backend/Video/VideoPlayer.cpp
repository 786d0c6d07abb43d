/*
 * Holds one HGE reference, a texture and a VideoDecoder over a file HGE loads once. The loaded
 * bytes sit in a shared_ptr whose deleter gives them back to HGE, and Reset makes a new decoder
 * over the same bytes. Open records why it failed in `_openFailure` and `_refusedRate`.
 */
#include "backend/Video/VideoPlayer.h"

#include "backend/Video/VideoDecoder.h"

namespace MobrixCore {

VideoPlayer::VideoPlayer() : _hge(hgeCreate(HGE_VERSION)) {}

VideoPlayer::~VideoPlayer()
{
    // Close drops the decoder, which may hold the last reference to the file buffer, whose deleter
    // calls `hge`; Release must come after.
    Close();
    if (_hge)
        _hge->Release();
}

bool VideoPlayer::Open(const char* path)
{
    Close();
    _openFailure = OpenFailure::None;
    // A refused rate from an earlier Open must not outlive it.
    _refusedRate[0] = _refusedRate[1] = 0;
    if (!_hge) {
        _openFailure = OpenFailure::NoSystem;
        return false;
    }
    DWORD size = 0;
    void* data = _hge->Resource_Load(path, &size);
    if (!data) {
        _openFailure = OpenFailure::NoFile;
        return false;
    }
    // The decoders read HGE's copy of the file; the last of them gives it back. Only this
    // player's decoders hold it, and they go before the player's HGE reference.
    HGE* hge = _hge;
    std::shared_ptr<const unsigned char> bytes(static_cast<const unsigned char*>(data), [hge](const unsigned char* p) {
        hge->Resource_Free(const_cast<unsigned char*>(p));
    });

    _decoder.reset(new VideoDecoder(bytes, size, _hge));
    if (!_decoder->Open()) {
        const bool rate = _decoder->GetRefusal() == VideoDecoder::Refusal::FrameRate;
        _openFailure = rate ? OpenFailure::FrameRate : OpenFailure::NotAVideo;
        const VideoDecoder::FrameRate refused = _decoder->GetFrameRate();
        // The refused rate is reported only for a rate refusal; other failures leave zeros.
        _refusedRate[0] = rate ? refused.numerator : 0;
        _refusedRate[1] = rate ? refused.denominator : 0;
        _decoder.reset();
        return false;
    }
    _texture = _hge->Texture_Create(static_cast<int>(_decoder->GetPictureWidth()),
                                    static_cast<int>(_decoder->GetPictureHeight()));
    if (!_texture) {
        _decoder.reset();
        _openFailure = OpenFailure::NoTexture;
        return false;
    }
    // Read back from the texture: the decoder writes frames only while these sizes equal the
    // picture's.
    _width = static_cast<float>(_hge->Texture_GetWidth(_texture, false));
    _height = static_cast<float>(_hge->Texture_GetHeight(_texture, false));
    return true;
}

bool VideoPlayer::Reset()
{
    if (!_decoder)
        return false;
    std::shared_ptr<const unsigned char> bytes = _decoder->GetData();
    const size_t size = _decoder->GetSize();
    // The new decoder holds the bytes before the old one is freed. If Open fails, the decoder
    // stays but is not ready, so HasData is false.
    _decoder.reset(new VideoDecoder(bytes, size, _hge));
    return _decoder->Open();
}

void VideoPlayer::Close()
{
    if (_texture && _hge)
        _hge->Texture_Free(_texture);
    _texture = 0;
    _width = 0.0f;
    _height = 0.0f;
    _decoder.reset();
}

bool VideoPlayer::Step()
{
    // With a closed texture, a decoded frame is skipped, since Convert ignores a zero texture.
    return _decoder ? _decoder->Step(_texture) : false;
}

bool VideoPlayer::HasData() const
{
    return _decoder && _decoder->IsReady();
}

float VideoPlayer::GetFramePeriod() const
{
    return _decoder ? _decoder->GetFramePeriod() : 0.0f;
}

}  // namespace MobrixCore
