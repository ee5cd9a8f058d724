#include <QTest>
class T : public QObject { Q_OBJECT };
QTEST_MAIN(T)
#include "live_data_qt_test.moc"
