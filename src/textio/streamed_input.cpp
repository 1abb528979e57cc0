#include "textio/streamed_input.h"

#include "common/failure.h"
#include "common/file_replacement.h"
#include "common/parallel_parts.h"
#include "common/side_thread.h"
#include "common/text_files.h"
#include "common/utf8_decoding.h"
#include "common/utf8_sequences.h"
#include "textio/input_file.h"
#include "textio/native_arguments.h"
#include "textio/not_utf8.h"
#include "textio/problems.h"
#include "textio/signature.h"
#include "textio/standard_streams.h"

#include <cerrno>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace lexiweave {

namespace {

// What a look through a regular file finds: the offset of its first byte
// that is not UTF-8 (a sequence cut off at the end included; -1 for none),
// and the style of its first line break, when one came before the look
// stopped there.
struct FileLook
{
    qint64 notUtf8At = -1;
    std::optional<LineBreakStyle> firstBreak;
};

// The same look from `from` up to `to` (or the end, for -1). Reads a piece
// at a time without moving the file's position, and looks at each piece
// many bytes at a time. A piece is small: one look runs on every core.
FileLook lookThrough(int handle, const QString &shown, qint64 from, qint64 to)
{
    constexpr qsizetype pieceBytes = 64 << 10;
    FileLook look;
    QByteArray piece;
    qint64 offset = from; // of piece's first byte
    for (;;) {
        const qsizetype carried = piece.size();
        const qint64 wanted = to < 0 ? pieceBytes : qMin<qint64>(pieceBytes, to - offset - carried);
        piece.resize(carried + wanted);
        const ssize_t got = wanted == 0 ? 0 : ::pread(handle, piece.data() + carried, wanted, offset + carried);
        if (got < 0)
            throw FileFailure(shown, systemErrorText(errno));
        piece.resize(carried + got);
        // Up to its last ASCII byte, which no sequence holds: the rest is
        // looked at with the next piece.
        qsizetype whole = piece.size();
        if (got > 0) {
            while (whole > 0 && uchar(piece[whole - 1]) >= 0x80)
                --whole;
        }
        // A CR or LF byte is a line break in UTF-8 and Windows-1252 alike.
        const QByteArrayView wholePart = QByteArrayView(piece).first(whole);
        if (!look.firstBreak)
            look.firstBreak = lineBreakStyleOfBytes(wholePart);
        if (!isUtf8(wholePart)) {
            look.notUtf8At = offset + wellFormedUtf8Prefix(piece);
            return look;
        }
        if (got == 0)
            return look;
        piece.remove(0, whole);
        offset += whole;
    }
}

// An ASCII byte at or a little after `near`, where no sequence can be cut;
// -1 when there is none.
qint64 asciiByteNear(int handle, qint64 near)
{
    char bytes[4096];
    const ssize_t got = ::pread(handle, bytes, sizeof bytes, near);
    for (ssize_t at = 0; at < got; ++at) {
        if (uchar(bytes[at]) < 0x80)
            return near + at;
    }
    return -1;
}

// The same for the whole file. A large one is looked at in parts at once,
// each on a core of its own, cut at ASCII bytes: this look comes before the
// first block can be written.
FileLook lookThrough(int handle, const QString &shown, qint64 size)
{
    const std::vector<qint64> bounds = partBounds(size, [&](qint64 near) { return asciiByteNear(handle, near); });
    std::vector<FileLook> looks(bounds.size() - 1);
    runAtOnce(looks.size(), [&](std::size_t k) {
        looks[k] = lookThrough(handle, shown, bounds[k], k + 2 < bounds.size() ? bounds[k + 1] : -1);
    });
    // The first break comes from the first piece that holds one, up to the
    // first byte that is not UTF-8, where the look of the whole stops.
    FileLook whole;
    for (const FileLook &look : looks) {
        if (!whole.firstBreak)
            whole.firstBreak = look.firstBreak;
        if (look.notUtf8At >= 0) {
            whole.notUtf8At = look.notUtf8At;
            break;
        }
    }
    return whole;
}

// Past this many characters of two bytes or more before it, a stray byte
// of a stream is as good as outnumbered.
constexpr qint64 tallyCap = 1 << 16;

// True when a regular file holds a line break at or after `from`.
bool holdsLineBreakFrom(int handle, const QString &shown, qint64 from)
{
    QByteArray piece(256 << 10, Qt::Uninitialized);
    for (qint64 offset = from;;) {
        const ssize_t got = ::pread(handle, piece.data(), piece.size(), offset);
        if (got < 0)
            throw FileFailure(shown, systemErrorText(errno));
        if (got == 0)
            return false;
        const QByteArrayView read = QByteArrayView(piece).first(got);
        if (read.contains('\n') || read.contains('\r'))
            return true;
        offset += got;
    }
}

QString withoutFinalBreak(QString text)
{
    if (text.endsWith(u"\r\n"))
        text.chop(2);
    return text;
}

QString withoutSignature(QString text)
{
    takeSignature(text);
    return text;
}

} // namespace

struct StreamedInput::OpenFile
{
    OpenFile(const QString &name, int handle, const QString &shown, qsizetype blockBytes, LongLines longLines,
             std::stop_token stop)
        : name(name), handle(handle), reader(handle, shown, blockBytes, longLines, std::move(stop))
    {
    }
    ~OpenFile()
    {
        if (handle != STDIN_FILENO)
            ::close(handle);
    }

    QString name;
    int handle;
    LineBlockReader reader;
    bool atStart = true;
    // How its bytes that are not UTF-8 are read, once one was found.
    std::optional<NotUtf8Reading> notUtf8;
    // Characters of two bytes or more in the blocks before, counted while
    // they may decide how a stray byte is read.
    qint64 multiByteBefore = 0;
    bool readWhole = false;
    QString wholeText; // of a file read whole, until handed out
};

StreamedInput::StreamedInput(QStringList files, bool quiet, qsizetype blockBytes, LongLines longLines,
                             std::stop_token stop)
    : m_files(std::move(files)), m_quiet(quiet), m_blockBytes(blockBytes), m_longLines(longLines),
      m_stop(std::move(stop))
{
}

StreamedInput::~StreamedInput() = default;

void StreamedInput::openNextFile()
{
    const QString &name = m_files[m_nextFile++];
    const bool standardInput = name == u"-";
    const int handle = standardInput ? STDIN_FILENO : openInputFile(name);
    const QString shown = standardInput ? QStringLiteral("standard input") : shownName(name);
    m_file = std::make_unique<OpenFile>(name, handle, shown, m_blockBytes, m_longLines, m_stop);

    struct stat status;
    if (standardInput || ::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode))
        return;
    // Its first block's worth of bytes (no more than the reading of a block takes).
    QByteArray start(qMax(m_blockBytes, qsizetype(2)), Qt::Uninitialized);
    start.resize(qMax(::pread(handle, start.data(), start.size(), 0), ssize_t(0)));
    const bool oneLongLine = m_longLines == LongLines::HeldWhole && start.size() < status.st_size
        && !start.contains('\n') && !start.contains('\r') && !holdsLineBreakFrom(handle, shown, start.size());
    if (utf16ByteOrder(start) || oneLongLine) {
        // Read whole, by the same rules, as before: UTF-16, and a text of one
        // line longer than a block, which is held whole anyway and which the
        // whole reading decodes faster, as it reads it.
        InputFileText input = readInputFile(name);
        if (input.notUtf8At >= 0 && !m_quiet)
            m_notices.append(notUtf8NoticeOf(name, input));
        if (!m_lineBreaks)
            m_lineBreaks = input.lineBreaks;
        m_file->readWhole = true;
        m_file->wholeText = withoutSignature(std::move(input.text));
        return;
    }
    // Its encoding may show only at its end: a file that is not UTF-8
    // throughout is read by that rule from its first block on.
    const FileLook look = lookThrough(handle, shown, status.st_size);
    if (look.notUtf8At >= 0) {
        m_file->notUtf8 = notUtf8Reading(tallyOfFile(handle, 0, shown));
        if (!m_quiet)
            m_notices.append(notUtf8Notice(inputSubjectName(name), look.notUtf8At, *m_file->notUtf8));
    }
    // The output's breaks follow the input's first one: known now, a line
    // cut into blocks can be written before its own break is read.
    if (!m_lineBreaks)
        m_lineBreaks = look.firstBreak;
    // The last FILE, without a break: none will come.
    if (!m_lineBreaks && look.notUtf8At < 0 && m_nextFile == m_files.size())
        m_lineBreaks = LineBreakStyle::Lf;
}

QString StreamedInput::decoded(const QByteArray &bytes)
{
    OpenFile &file = *m_file;
    QString text;
    if (!file.notUtf8 && decodeUtf8(bytes, ReadBreaks::CrLf, text)) {
        file.multiByteBefore += multiByteCharacters(bytes, tallyCap - file.multiByteBefore);
        return text;
    }
    // From a stream, the rule is chosen where the first such byte comes:
    // by what came before it and its own block.
    if (!file.notUtf8) {
        Utf8Tally tally{file.multiByteBefore, 0};
        tallyUtf8(bytes, bytes.size(), tally);
        file.notUtf8 = notUtf8Reading(tally);
        if (!m_quiet) {
            const qint64 notUtf8At = file.reader.offset() - bytes.size() + wellFormedUtf8Prefix(bytes);
            m_notices.append(notUtf8Notice(inputSubjectName(file.name), notUtf8At, *file.notUtf8));
        }
    }
    return decodeNotUtf8(bytes, *file.notUtf8, ReadBreaks::CrLf);
}

std::optional<QString> StreamedInput::nextOfFile()
{
    OpenFile &file = *m_file;
    m_cutInsideALine = m_continuesALine = false;
    if (file.readWhole) {
        QString text = std::exchange(file.wholeText, QString());
        return text.isEmpty() ? std::nullopt : std::optional(withoutFinalBreak(std::move(text)));
    }
    QByteArray bytes = file.reader.next();
    if (bytes.isEmpty())
        return std::nullopt;
    const bool atStart = std::exchange(file.atStart, false);
    // A stream's first bytes may come one at a time: a byte-order mark is
    // looked for whole, however its bytes came.
    while (atStart && startsASignature(bytes)) {
        const QByteArray more = file.reader.next();
        if (more.isEmpty())
            break;
        bytes += more;
    }
    if (atStart && utf16ByteOrder(bytes)) {
        // A stream in UTF-16: the rest read whole, by the same rules.
        InputFileText input = inputFromBytes(bytes + file.reader.rest());
        if (!m_lineBreaks)
            m_lineBreaks = input.lineBreaks;
        if (isSignatureAlone(input.text))
            return std::nullopt;
        return withoutFinalBreak(withoutSignature(std::move(input.text)));
    }
    // A line cut into blocks may show its break only in a later one.
    if (!m_lineBreaks)
        m_lineBreaks = lineBreakStyleOfBytes(bytes);
    m_cutInsideALine = file.reader.cutInsideALine();
    m_continuesALine = !atStart && file.reader.continuesALine();
    QString text = decoded(bytes);
    // A first block of the signature alone holds no text (a block cut right
    // after it, or a FILE of nothing more): the text, if any, begins with
    // the next block, on a line of its own.
    if (atStart && isSignatureAlone(text)) {
        std::optional<QString> next = nextOfFile();
        m_continuesALine = false;
        return next;
    }
    return withoutFinalBreak(atStart ? withoutSignature(std::move(text)) : std::move(text));
}

std::optional<QString> StreamedInput::next()
{
    for (;;) {
        if (!m_file) {
            if (m_nextFile == m_files.size())
                return std::nullopt;
            openNextFile();
        }
        if (std::optional<QString> text = nextOfFile())
            return text;
        m_file.reset();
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

bool readsWhereItWrites(const QStringList &files)
{
    struct stat written[2];
    for (int handle : {STDOUT_FILENO, STDERR_FILENO}) {
        if (::fstat(handle, &written[handle - STDOUT_FILENO]) != 0)
            written[handle - STDOUT_FILENO].st_ino = 0;
    }
    for (const QString &file : files) {
        struct stat read;
        if (!inputStatus(file, read) || !S_ISREG(read.st_mode))
            continue;
        for (const struct stat &output : written) {
            if (output.st_ino == read.st_ino && output.st_dev == read.st_dev)
                return true;
        }
    }
    return false;
}

} // namespace lexiweave
