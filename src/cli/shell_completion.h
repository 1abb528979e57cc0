#pragma once

#include <QString>

namespace lexiweave {

// The completion script of a shell ("bash", "zsh" or "fish") for
// lexiweave-cli: tools, each tool's options, the values some options take,
// and file names. Made from the same tables as the options themselves, so it
// never lags behind them. Empty for another shell.
QString completionScript(const QString &shell);

} // namespace lexiweave
