/*
 * Moves each block's text out; after the last, `block` keeps its old text.
 */
#include "pipeline/inputs_in_turn.h"


namespace lexiweave {

bool InputsInTurn::next(QString &block)
{
    std::optional<InputBlock> read = m_blocks.next();
    if (!read)
        return false;
    block = std::move(read->text);
    return true;
}

} // namespace lexiweave
