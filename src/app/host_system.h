// The system the program is built for, where what the user is told differs between them (the guide's
// advice, the log viewer's file name). Each shell's build names it: CMakeLists.txt defines ECU_HOST_SYSTEM
// as Windows for the Windows build and as Linux for the native one.
#pragma once

enum class HostSystem { Linux, Windows };

inline constexpr HostSystem kHostSystem = HostSystem::ECU_HOST_SYSTEM;
