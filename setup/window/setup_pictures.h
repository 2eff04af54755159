// The installer's pictures, drawn for the project (setup/package/pictures/) and shipped as PNG
// files in the Images folder of the installer's folder, which the forms find relative to it. A
// picture that is missing leaves its control empty.
#pragma once

// The fading welcome picture.
inline constexpr char kWelcomePicture[] = "Images/SetupWelcome.png";
// The frame's background, stretched over the whole frame.
inline constexpr char kBackgroundPicture[] = "Images/SetupBackground.png";
// The language dialog's picture, 50 x 50 pixels.
inline constexpr char kLanguagePicture[] = "Images/SetupLanguage.png";
// The tall picture at the left of the welcome and finish pages.
inline constexpr char kSidePicture[] = "Images/SetupSide.png";
// The header pictures of pages two (the installation found), three (the folder) and four (the
// copy).
inline constexpr char kHeaderInstalledPicture[] = "Images/SetupHeaderInstalled.png";
inline constexpr char kHeaderFolderPicture[] = "Images/SetupHeaderFolder.png";
inline constexpr char kHeaderCopyPicture[] = "Images/SetupHeaderCopy.png";
