#include "devices/displayframes.h"

#include "platform/gbk.h"

namespace displayframes {

QByteArray valueFrame(const QString& value) {
    // The display shows the bytes of the workstation's code page as they come: no width.
    return QByteArrayLiteral("\x1BQA") + gbk::encode(value) + '\r';
}

QByteArray indicatorFrame(const QString& mode) {
    // ESC s followed by anything but a lamp digit would leave the display in an unknown
    // state, and an amount under the wrong lamp misleads the customer: no frame at all.
    if (!isMode(mode)) {
        return QByteArray();
    }
    return QByteArrayLiteral("\x1Bs") + mode.toLatin1();
}

bool isMode(const QString& mode) {
    return mode.size() == 1 && mode.at(0) >= QLatin1Char('1') && mode.at(0) <= QLatin1Char('4');
}

}  // namespace displayframes
