// What the browser sends the native host, and the host the program: a stream of framed messages, cut into
// pieces of the sizes the input's first byte gives, as reads from a pipe or a socket would cut it. Each
// whole message is read as a report and as a command.

#include "platform/browser/browser_reports.h"
#include "platform/browser/native_messaging.h"

#include <cstdint>
#include <cstdlib>

using namespace zl::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = 1 + data[0] * 37;
    FrameReader reader;
    for (size_t at = 1; at < size; at += piece) {
        reader.append(QByteArrayView(reinterpret_cast<const char*>(data) + at, std::min(piece, size - at)));
        while (const std::optional<QByteArray> message = reader.next()) {
            if (message->isEmpty() || message->size() > MaxMessageBytes)
                std::abort();
            if (const std::optional<BrowserReport> report = parseBrowserReport(*message)) {
                if (const auto* page = std::get_if<PageReport>(&*report);
                    page && (page->address.size() > MaxReportedAddress || page->type.size() > MaxReportedType))
                    std::abort();
            }
            if (const std::optional<qint64> tab = parseCloseCommand(*message);
                tab && parseCloseCommand(closeCommand(*tab)) != tab)
                std::abort();
        }
        // What stays buffered is at most one message and the piece that came with it.
        if (reader.buffered() > qsizetype(sizeof(std::uint32_t)) + MaxMessageBytes + qsizetype(piece))
            std::abort();
    }
    return 0;
}
