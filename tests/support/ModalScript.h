// Driving modal windows from a test: the steps run one after another, each on the next modal
// window shown. A step that leaves its window up (an OK that is refused) waits for another
// window first.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace mirelo::test {

inline void ModalScript(std::vector<std::function<void(QWidget*)>> aSteps) {
    auto* pTimer = new QTimer();
    auto pSteps = std::make_shared<std::vector<std::function<void(QWidget*)>>>(std::move(aSteps));
    auto pLast = std::make_shared<QWidget*>(nullptr);
    pTimer->setInterval(10);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, pSteps, pLast] {
        QWidget* pModal = QApplication::activeModalWidget();
        if (pModal == nullptr || !pModal->isVisible() || pModal == *pLast) {
            return;
        }
        auto step = pSteps->front();
        pSteps->erase(pSteps->begin());
        *pLast = pModal;
        step(pModal);
        if (pSteps->empty()) {
            pTimer->stop();
            pTimer->deleteLater();
        }
    });
    pTimer->start();
}

} // namespace mirelo::test
