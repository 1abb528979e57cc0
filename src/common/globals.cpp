/*
 * Defines the one string shared program-wide, null until something assigns it.
 */
#include "common/globals.h"

QString strMultilineText;
