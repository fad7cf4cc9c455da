// Resource numbers of the WinApp demonstration program (shared by its .rc and .cpp).
#pragma once

#define IDD_DEMO 100
#define IDC_NAME 1001
#define IDC_AGREE 1002
#define IDC_FIRST 1003
#define IDC_SECOND 1004
