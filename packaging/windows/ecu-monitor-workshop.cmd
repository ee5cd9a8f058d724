@echo off
rem Starts Tarvik ECU Monitor in workshop mode, which adds the fault-code readouts, the actuator tests,
rem the 20V engines and the help to the menus; on 32-bit Windows the 32-bit program.
set program=ecu-monitor.exe
if "%PROCESSOR_ARCHITECTURE%"=="x86" if not defined PROCESSOR_ARCHITEW6432 set program=ecu-monitor-32bit.exe
start "" "%~dp0%program%" --workshop
