/*
 * Returns addresses fixed at compile time; both macros must expand to string literals.
 */
#include "common/build_settings.h"

namespace lexiweave {

QString supportAddress()
{
    return QStringLiteral(LEXIWEAVE_SUPPORT_ADDRESS);
}

QString homePageAddress()
{
    return QStringLiteral(LEXIWEAVE_HOME_PAGE_ADDRESS);
}

} // namespace lexiweave
