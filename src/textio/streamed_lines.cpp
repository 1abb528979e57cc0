#include "textio/streamed_lines.h"

namespace lexiweave {

bool StreamedLines::readBlock()
{
    std::optional<InputBlock> block = m_input.next();
    // An empty first block alone is an empty text; followed by more, it is
    // an empty first line.
    if (!std::exchange(m_started, true) && block && block->text.isEmpty()) {
        std::optional<InputBlock> more = m_input.next();
        if (more)
            more->text.prepend(crlf);
        block = std::move(more);
    }
    if (!block) {
        m_ended = true;
        return false;
    }
    m_lineBreaks = block->lineBreaks;
    m_block = std::move(block->text);
    m_line = TextLines::Iterator(m_block);
    return true;
}

std::optional<QStringView> StreamedLines::next()
{
    if (m_line == std::default_sentinel && (m_ended || !readBlock()))
        return std::nullopt;
    const QStringView line = *m_line;
    ++m_line;
    return line;
}

} // namespace lexiweave
