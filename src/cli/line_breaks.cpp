#include "cli/line_breaks.h"

LineBreakStyle lineBreakStyleOf(QStringView text)
{
    for (QChar c : text) {
        if (c == u'\r')
            return LineBreakStyle::CrLf;
        if (c == u'\n')
            return LineBreakStyle::Lf;
    }
    return LineBreakStyle::Lf;
}

QString withCrLfBreaks(QString text)
{
    const char16_t *const begin = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *const end = begin + text.size();
    // Units the new text needs beyond the old: one for every LF without its
    // CR and every CR without its LF.
    qsizetype added = 0;
    for (const char16_t *p = begin; p != end; ++p) {
        if (*p == u'\n' ? (p == begin || p[-1] != u'\r') : (*p == u'\r' && (p + 1 == end || p[1] != u'\n')))
            ++added;
    }
    if (added == 0)
        return text;

    QString result(text.size() + added, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    for (const char16_t *p = begin; p != end; ++p) {
        if (*p == u'\r') {
            *out++ = u'\r';
            *out++ = u'\n';
            if (p + 1 != end && p[1] == u'\n')
                ++p;
        } else if (*p == u'\n') {
            *out++ = u'\r';
            *out++ = u'\n';
        } else {
            *out++ = *p;
        }
    }
    return result;
}

void crLfToLf(QString &text)
{
    const qsizetype first = text.indexOf(u"\r\n");
    if (first < 0)
        return;
    char16_t *const data = reinterpret_cast<char16_t *>(text.data());
    const qsizetype size = text.size();
    qsizetype out = first;
    for (qsizetype in = first; in < size; ++in) {
        if (data[in] == u'\r' && in + 1 < size && data[in + 1] == u'\n')
            continue; // the LF that follows is written instead
        data[out++] = data[in];
    }
    text.truncate(out);
}
