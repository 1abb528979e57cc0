#include "textio/streamed_input.h"

#include "textio/signature.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace lexiweave {

namespace {

QString withEnds(QString text, BlockEnds ends)
{
    const bool ended = text.endsWith(u"\r\n");
    if (ends == BlockEnds::WithoutFinalBreak && ended)
        text.chop(2);
    else if (ends == BlockEnds::AfterEveryLine && !ended)
        text.append(u"\r\n");
    return text;
}

QString withoutSignature(QString text)
{
    takeSignature(text);
    return text;
}

} // namespace

std::vector<SourceToRead> sourcesToRead(const std::vector<InputSource> &sources)
{
    return {sources.cbegin(), sources.cend()};
}

StreamedInput::StreamedInput(std::vector<SourceToRead> sources, const ReadOptions &options, BlockEnds ends)
    : m_sources(std::move(sources)), m_options(options), m_ends(ends)
{
}

void StreamedInput::openNext()
{
    SourceToRead &source = m_sources[m_next++];
    if (auto *open = std::get_if<OpenSource>(&source))
        m_input.emplace(std::move(*open), m_options);
    else
        m_input.emplace(std::get<InputSource>(source).open(), m_options);
    m_atStart = true;
}

std::optional<QString> StreamedInput::nextOfInput()
{
    SourceReader &input = *m_input;
    m_cutInsideALine = m_continuesALine = false;
    std::optional<QString> text = input.next();
    if (std::optional<ReadingNotice> notice = input.takeNotice())
        m_notices.push_back(std::move(*notice));
    if (!m_lineBreaks)
        m_lineBreaks = input.firstBreak();
    // The last input, without a break: none will come.
    if (!m_lineBreaks && input.lookedThroughAll() && m_next == m_sources.size())
        m_lineBreaks = LineBreakStyle::Lf;
    // An input read whole gives its empty text as a block; none, in blocks.
    if (!text || text->isEmpty())
        return std::nullopt;
    const bool atStart = std::exchange(m_atStart, false);
    // A stream's rule for bytes that are not UTF-8 may come with any block.
    if (m_next == 1) {
        m_firstEncoding = input.encoding();
        m_firstSigned = m_firstSigned || (atStart && text->startsWith(QChar::ByteOrderMark));
    }
    m_cutInsideALine = input.cutInsideALine();
    m_continuesALine = !atStart && input.continuesALine();
    // A first block of the signature alone holds no text (a block cut right
    // after it, or an input of nothing more): the text, if any, begins with
    // the next block, on a line of its own.
    if (atStart && isSignatureAlone(*text)) {
        std::optional<QString> next = nextOfInput();
        m_continuesALine = false;
        return next;
    }
    return withEnds(atStart ? withoutSignature(std::move(*text)) : std::move(*text), m_ends);
}

std::optional<QString> StreamedInput::next()
{
    for (;;) {
        if (!m_input) {
            if (m_next == m_sources.size())
                return std::nullopt;
            openNext();
        }
        if (std::optional<QString> text = nextOfInput())
            return text;
        m_input.reset();
    }
}

void keepRoomForTheNextBlock()
{
#ifdef __GLIBC__
    constexpr int keptBytes = 64 << 20;
    mallopt(M_MMAP_THRESHOLD, keptBytes);
    mallopt(M_TRIM_THRESHOLD, keptBytes);
#endif
}

} // namespace lexiweave
