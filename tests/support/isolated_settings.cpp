// Compiled into every test program: its settings live in a folder of its own,
// made fresh for each run, so no test ever reads or writes a user's real
// settings, however the program is started.

#include <QByteArray>
#include <QTemporaryDir>

namespace lexiweave {

namespace {

struct IsolatedSettings
{
    QTemporaryDir folder;
    IsolatedSettings() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path())); }
};

const IsolatedSettings isolatedSettings;

} // namespace

} // namespace lexiweave
