#pragma once

#include <QByteArrayView>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

// The input of the receive-side targets: a control byte, arrival sizes, then the bytes the
// gateway sends. Bits 0-3 of the control give how many arrival sizes follow (each byte + 1;
// none: arrivals of 64 bytes); bit 4 says that the gateway closes the connection after the last
// byte; the other bits are the target's own.
struct FuzzInput
{
    std::uint8_t control = 0;
    std::vector<qsizetype> sizes;
    bool closes = false;
    QByteArrayView stream;
};

inline std::optional<FuzzInput> readFuzzInput(const std::uint8_t *data, size_t size)
{
    if (size < 1)
        return std::nullopt;
    FuzzInput in;
    in.control = data[0];
    const size_t sizeBytes = data[0] & 0x0F;
    in.closes = data[0] & 0x10;
    if (size < 1 + sizeBytes)
        return std::nullopt;
    for (size_t k = 0; k < sizeBytes; ++k)
        in.sizes.push_back(qsizetype(data[1 + k]) + 1);
    if (in.sizes.empty())
        in.sizes.push_back(64);
    in.stream = QByteArrayView(data + 1 + sizeBytes, qsizetype(size - 1 - sizeBytes));
    return in;
}

// The stream handed on in arrivals of the given sizes; after each, what is whole is taken.
template<typename Receiver, typename Take, typename Check>
void feedInArrivals(Receiver &receiver, QByteArrayView stream, const std::vector<qsizetype> &sizes,
                    bool closes, Take &&take, Check &&afterEach)
{
    qsizetype at = 0;
    for (size_t k = 0; at < stream.size(); ++k) {
        const qsizetype n = std::min(sizes[k % sizes.size()], stream.size() - at);
        receiver.append(stream.sliced(at, n));
        at += n;
        afterEach();
        take();
    }
    if (closes) {
        receiver.finish();
        take();
    }
}
