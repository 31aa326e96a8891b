#!/usr/bin/python3
"""Drives the stand-ins (python3-dbusmock) for logind on the test's system bus and for
the notification service and the screen saver on its session bus.

Usage: session_mock.py COMMAND [ARGS]
  add-session ID          a session of this user, for XDG_SESSION_ID=ID
  lock ID true|false      the session's LockedHint, with PropertiesChanged
  sleep true|false        logind's PrepareForSleep
  inhibitors              prints WHAT|WHO|MODE per inhibitor held
  notices                 prints ID|SUMMARY|BODY|ACTIONS per Notify call
  closed                  prints the ids passed to CloseNotification
  invoke ID ACTION        the notification service's ActionInvoked
  screensaver-setup       the screen saver tells whether it is active, not idle time
  screensaver true|false  the screen saver's ActiveChanged
"""
import os
import pwd
import sys

import dbus

MOCK = "org.freedesktop.DBus.Mock"


def logind():
    return dbus.SystemBus().get_object("org.freedesktop.login1", "/org/freedesktop/login1")


def notifications():
    return dbus.SessionBus().get_object("org.freedesktop.Notifications", "/org/freedesktop/Notifications")


def main():
    cmd, args = sys.argv[1], sys.argv[2:]
    if cmd == "add-session":
        uid = os.getuid()
        user = pwd.getpwuid(uid).pw_name
        mock = dbus.Interface(logind(), MOCK)
        mock.AddSeat("seat0")
        mock.AddUser(dbus.UInt32(uid), user, True)
        mock.AddSession(args[0], "seat0", dbus.UInt32(uid), user, True)
    elif cmd == "lock":
        session = dbus.SystemBus().get_object("org.freedesktop.login1", "/org/freedesktop/login1/session/" + args[0])
        session.SetLockedHint(args[1] == "true", dbus_interface="org.freedesktop.login1.Session")
    elif cmd == "sleep":
        dbus.Interface(logind(), MOCK).EmitSignal(
            "org.freedesktop.login1.Manager", "PrepareForSleep", "b", [args[0] == "true"])
    elif cmd == "inhibitors":
        for what, who, _why, mode, _uid, _pid in logind().ListInhibitors(
                dbus_interface="org.freedesktop.login1.Manager"):
            print(f"{what}|{who}|{mode}")
    elif cmd == "notices":
        # The stand-in numbers new notifications from 1 on.
        number = 0
        for _when, method, call in dbus.Interface(notifications(), MOCK).GetCalls():
            if method == "Notify":
                number = number + 1 if call[1] == 0 else number
                print(f"{call[1] or number}|{call[3]}|{call[4]}|{','.join(call[5])}")
    elif cmd == "closed":
        for _when, method, call in dbus.Interface(notifications(), MOCK).GetCalls():
            if method == "CloseNotification":
                print(int(call[0]))
    elif cmd == "invoke":
        dbus.Interface(notifications(), MOCK).EmitSignal(
            "org.freedesktop.Notifications", "ActionInvoked", "us", [dbus.UInt32(int(args[0])), args[1]])
    elif cmd == "screensaver-setup":
        screensaver = dbus.SessionBus().get_object("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver")
        dbus.Interface(screensaver, MOCK).AddMethod("", "GetActive", "", "b", "ret = False")
    elif cmd == "screensaver":
        screensaver = dbus.SessionBus().get_object("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver")
        dbus.Interface(screensaver, MOCK).EmitSignal(
            "org.freedesktop.ScreenSaver", "ActiveChanged", "b", [args[0] == "true"])
    else:
        sys.exit(f"unknown command {cmd}")


if __name__ == "__main__":
    main()
