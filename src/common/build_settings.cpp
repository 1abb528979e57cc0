#include "common/build_settings.h"

QString supportAddress()
{
    return QStringLiteral(LEXIWEAVE_SUPPORT_ADDRESS);
}

QString homePageAddress()
{
    return QStringLiteral(LEXIWEAVE_HOME_PAGE_ADDRESS);
}
