#include "frame.h"
#include "fuzzcheck.h"
#include "fuzzinput.h"
#include "hello.h"
#include "kind.h"
#include "sessionevents.h"
#include "sessionmessages.h"

#include <QByteArray>
#include <QCborMap>
#include <QList>
#include <QtEndian>

#include <cstdint>

namespace {

// Counts what it is handed, and checks each entry against the bounds the reader promises.
struct CountingSink : SessionEvents::Sink
{
    int events = 0;
    void entry(const SessionEvents::Entry &e) override
    {
        ++events;
        FUZZ_CHECK(e.info.nameFrom + e.info.nameLength <= e.text.size());
        FUZZ_CHECK(e.info.messageFrom + e.info.messageLength <= e.text.size());
        (void)e.info.name(e.text);
        (void)e.info.message(e.text);
    }
    void nameAssigned(const QString &, quint8) override { ++events; }
    void channelJoined(QStringView) override { ++events; }
    void channelLeft() override { ++events; }
    void userAdded(QStringView, QStringView) override { ++events; }
    void userRemoved(QStringView) override { ++events; }
    void usersCleared() override { ++events; }
    void message(SessionEvents::MessageKind, QStringView, QStringView, bool, bool) override
    {
        ++events;
    }
};

struct Read
{
    QList<QCborMap> frames;
    FrameReader::Fault fault = FrameReader::Fault::None;
};

void takeAll(FrameReader &reader, Read &read)
{
    QCborMap map;
    while (reader.take(map)) {
        // What a peer's first frame and every later one go through.
        (void)Hello::fromMap(map);
        if (kindOf(map) == int(Kind::Events)) {
            // A frame the reader refuses hands on nothing.
            CountingSink sink;
            if (!SessionEvents::read(map, sink))
                FUZZ_CHECK(sink.events == 0);
        }
        if (kindOf(map) == int(Kind::Conversations)) {
            // The channel's first, and every other one a partner's.
            if (const auto all = SessionMessages::readConversations(map)) {
                FUZZ_CHECK(!all->isEmpty() && all->constFirst().partner.isEmpty());
                for (qsizetype i = 1; i < all->size(); ++i)
                    FUZZ_CHECK(!all->at(i).partner.isEmpty() && all->at(i).unread >= 0);
            }
        }
        if (kindOf(map) == int(Kind::ConversationChanges)) {
            // At rising places within the bound, the channel's alone without a partner; a
            // copy that takes them, or some of them before it refuses one, finds each partner
            // at its place.
            if (const auto changes = SessionMessages::readConversationChanges(map)) {
                for (qsizetype i = 0; i < changes->size(); ++i) {
                    const Conversations::Change &change = changes->at(i);
                    FUZZ_CHECK(change.index >= 0 &&
                               change.index <= SessionMessages::maxConversations);
                    FUZZ_CHECK(i == 0 || change.index > changes->at(i - 1).index);
                    FUZZ_CHECK(change.conversation.partner.isEmpty() == (change.index == 0));
                }
                Conversations copy;
                (void)copy.update(*changes);
                for (qsizetype i = 1; i < copy.count(); ++i)
                    FUZZ_CHECK(copy.indexOf(copy.at(i).partner) == i);
            }
        }
        read.frames << map;
    }
}

} // namespace

// The input: a control byte and arrival sizes (fuzzinput.h), then the bytes a peer sends.
// Bit 5 of the control frames the stream instead, repeated to past 64 KiB, as one payload:
// so the walk over a large payload's shape sees fuzzed CBOR too. Properties: the reader
// holds no more than one frame's worth of bytes, whatever the cut; the same frames and the
// same fault come out of every cut; a fault ends the reading; each frame read is a map that
// encodes to a frame the reader gives back the same; the session's events in a frame are read
// within their bounds, or not at all.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<FuzzInput> in = readFuzzInput(data, size);
    if (!in)
        return 0;
    QByteArray stream = in->stream.toByteArray();
    if ((in->control & 0x20) && !stream.isEmpty()) {
        QByteArray payload;
        while (payload.size() <= 64 * 1024)
            payload += stream;
        QByteArray header(Frame::headerSize, Qt::Uninitialized);
        qToBigEndian(quint32(payload.size()), header.data());
        stream = header + payload;
    }

    FrameReader cut;
    Read inPieces;
    qsizetype at = 0;
    for (size_t k = 0; at < stream.size(); ++k) {
        const qsizetype n = std::min(in->sizes[k % in->sizes.size()], stream.size() - at);
        const bool ok = cut.append(QByteArrayView(stream).sliced(at, n));
        at += n;
        FUZZ_CHECK(cut.buffered() <= Frame::maxPayload);
        FUZZ_CHECK(cut.buffered() <= at);
        takeAll(cut, inPieces);
        if (!ok) {
            FUZZ_CHECK(cut.fault() != FrameReader::Fault::None);
            FUZZ_CHECK(cut.buffered() == 0);
            FUZZ_CHECK(!cut.append(QByteArrayView("x")));
            break;
        }
    }
    inPieces.fault = cut.fault();

    FrameReader whole;
    Read atOnce;
    whole.append(stream);
    takeAll(whole, atOnce);
    atOnce.fault = whole.fault();

    FUZZ_CHECK(inPieces.fault == atOnce.fault);
    FUZZ_CHECK(inPieces.frames == atOnce.frames);
    for (const QCborMap &map : std::as_const(atOnce.frames)) {
        const QByteArray again = Frame::encode(map);
        FrameReader reader;
        FUZZ_CHECK(!again.isEmpty() && reader.append(again));
        QCborMap back;
        FUZZ_CHECK(reader.take(back) && back == map);
    }
    return 0;
}
