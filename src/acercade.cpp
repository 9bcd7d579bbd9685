// SPDX-License-Identifier: MIT
#include "acercade.h"

#include <functional>

Tsobre* sobre = nullptr;

Tsobre::Tsobre()
{
    setWindowTitle(QStringLiteral("A cerca de.."));
    SetBounds(372, 283, 337, 158);

    Edit1 = std::make_unique<TEdit>(this);
    Edit1->SetBounds(8, 8, 313, 81);
    Edit1->setText(QStringLiteral("Taller de Juegos Tarquel, Academia Quelvo"));
    Button1 = std::make_unique<TButton>(this);
    Button1->SetBounds(112, 96, 97, 25);
    Button1->setText(QStringLiteral("Cerrar"));
    Button1->OnClick = std::bind_front(&Tsobre::Button1Click, this);
}

Tsobre::~Tsobre() = default;

void Tsobre::Button1Click(TObject*)
{
    sobre->Close();
}
