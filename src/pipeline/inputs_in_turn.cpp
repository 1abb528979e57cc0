#include "pipeline/inputs_in_turn.h"

#include "textio/input_file.h"

#include <unistd.h>

namespace lexiweave {

InputsInTurn::InputsInTurn(const std::vector<InputInTurn> &inputs, qsizetype blockBytes)
    : m_inputs(inputs), m_blockBytes(blockBytes)
{
}

InputsInTurn::~InputsInTurn()
{
    closeOpened();
}

void InputsInTurn::closeOpened()
{
    if (m_opened >= 0)
        ::close(m_opened);
    m_opened = -1;
}

bool InputsInTurn::next(QString &block)
{
    for (;;) {
        if (m_blocks) {
            try {
                if (m_blocks->next(block))
                    return true;
            } catch (const NotUtf8 &notUtf8) {
                throw NotUtf8{qsizetype(m_next - 1), notUtf8.at};
            }
            if (m_next == 1) {
                m_firstEncoding = m_blocks->encodingOf(0);
                m_firstSigned = m_blocks->firstSigned();
            }
            m_blocks.reset();
            closeOpened();
        }
        if (m_next == m_inputs.size())
            return false;
        const InputInTurn &input = m_inputs[m_next++];
        m_current = {input.source};
        if (m_current[0].handle < 0)
            m_current[0].handle = m_opened = openInputFile(input.file);
        m_blocks.emplace(m_current, m_blockBytes);
    }
}

} // namespace lexiweave
