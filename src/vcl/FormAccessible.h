// SPDX-License-Identifier: MIT
// What assistive technology sees of a window: its Qt widgets as usual, but
// for the bevels that only frame them, and after them the labels that the
// window draws itself, as notifications named by their captions. A screen
// reader can so read the score, lives and speed, and tells each change.
#pragma once

#include <QAccessibleWidget>
#include <vector>

class TForm;
class TGraphicControl;
class TLabel;

class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(TForm* form);

    // Makes every window readable, once at start-up: the factory through which
    // Qt builds the interface of every window, and the observer that follows
    // the labels the windows draw themselves.
    static void Install();

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    TForm* Form() const;
    std::vector<QAccessibleInterface*> Widgets() const;
    std::vector<const TLabel*> Labels() const;
};
