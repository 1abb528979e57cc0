#include "app/main_window.h"

// The commands that fill the input box and take the results out. Not built yet.

void Form1::PushButton1_Click()
{
}

void Form1::PushButton3_Click()
{
}

void Form1::PushButton4_Click()
{
}

void Form1::PushButton5_Click()
{
}

void Form1::PushButton6_Click()
{
}

void Form1::PushButton7_Click()
{
}

void Form1::PushButton8_Click()
{
}

void Form1::PushButton9_Click()
{
}
