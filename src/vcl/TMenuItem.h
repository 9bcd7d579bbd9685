// SPDX-License-Identifier: MIT
// An item of a menu: a command, or with items of its own, a submenu. An "&"
// in its caption marks the access key.
#pragma once

#include "TObject.h"

#include <QString>
#include <memory>

class QAction;
class QMenu;

class TMenuItem : public TObject {
public:
    explicit TMenuItem(const QString& Caption);
    ~TMenuItem() override;

    // Puts Item into this item's submenu.
    void Add(TMenuItem* Item);
    QString Caption() const;

    TNotifyEvent OnClick;

    QAction* Action() const { return action_.get(); }
    QMenu* Submenu() const { return submenu_.get(); }

private:
    std::unique_ptr<QAction> action_;
    std::unique_ptr<QMenu> submenu_;
};
