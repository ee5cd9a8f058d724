#include <QTest>
class T : public QObject { Q_OBJECT };
QTEST_MAIN(T)
#include "port_qt_test.moc"
