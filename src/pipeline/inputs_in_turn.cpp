#include "pipeline/inputs_in_turn.h"

#include "tools/line_rules.h"

namespace lexiweave {

bool InputsInTurn::next(QString &block)
{
    std::optional<InputBlock> read = m_blocks.next();
    if (!read)
        return false;
    block = std::move(read->text);
    block.append(crlf);
    return true;
}

} // namespace lexiweave
