// The Windows entry of programs built on CWinApp: it hands over to the application object.
#include "Setup/WinApp/winApp.hpp"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) { return WinAppMain(instance); }
