#pragma once

#include <QIcon>

// Icon 128: the window and About box icon, the same picture as res/tavikconverter.svg.
QIcon AppIcon();
