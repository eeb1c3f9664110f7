-- The demo opens straight into a 1280 x 720 window: no start dialog.
RunDialogShow(false)
SetFullScreenMode(false)
SetScreenSize(1280, 720)
