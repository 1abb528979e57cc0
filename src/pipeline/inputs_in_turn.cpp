#include "pipeline/inputs_in_turn.h"

#include "textio/input_file.h"

#include <system_error>
#include <unistd.h>

namespace lexiweave {

InputsInTurn::InputsInTurn(const std::vector<InputInTurn> &inputs, qsizetype blockBytes, bool readAhead)
    : m_inputs(inputs), m_blockBytes(blockBytes), m_here(!readAhead)
{
}

InputsInTurn::~InputsInTurn()
{
    if (m_reader.joinable()) {
        m_reader.request_stop();
        m_reader.join();
    }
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
    if (!m_started && !m_here) {
        m_started = true;
        try {
            m_reader = std::jthread([this](std::stop_token stop) { readAll(stop); });
        } catch (const std::system_error &) {
            m_here = true;
        }
    }
    if (m_here)
        return readNext(block);
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_ready || m_ended; });
    if (m_ready) {
        block = std::move(*m_ready);
        m_ready.reset();
        m_changed.notify_all();
        return true;
    }
    if (m_failure)
        std::rethrow_exception(m_failure);
    return false;
}

void InputsInTurn::readAll(const std::stop_token &stop)
{
    try {
        for (;;) {
            QString block;
            const bool more = readNext(block);
            std::unique_lock lock(m_mutex);
            if (!more)
                break;
            if (!m_changed.wait(lock, stop, [&] { return !m_ready; }))
                return;
            m_ready = std::move(block);
            m_changed.notify_all();
        }
    } catch (...) {
        const std::lock_guard lock(m_mutex);
        m_failure = std::current_exception();
    }
    const std::lock_guard lock(m_mutex);
    m_ended = true;
    m_changed.notify_all();
}

bool InputsInTurn::readNext(QString &block)
{
    for (;;) {
        if (m_blocks) {
            try {
                if (m_blocks->next(block))
                    return true;
            } catch (const NotUtf8 &notUtf8) {
                throw NotUtf8{qsizetype(m_next - 1), notUtf8.at, notUtf8.reading};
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
