// The Qt headers that the window's tests include, parsed once for all of them.
#include <QtCore>
#include <QtGui>
#include <QtNetwork>
#include <QtTest>
#include <QtWidgets>
