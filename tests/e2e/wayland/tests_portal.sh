# The GlobalShortcuts portal path, against our own portal service on the session bus of a sway
# session (Debian 12's portal backends cannot bind keys headless).

# As on a compositor without sway's IPC whose own portal back end binds keys.
start_and_wait() {
    mkdir -p "$SESSION/share/xdg-desktop-portal/portals"
    printf '[portal]\nDBusName=org.snipvault.TestPortal\nInterfaces=org.freedesktop.impl.portal.GlobalShortcuts\nUseIn=test\n' \
        >"$SESSION/share/xdg-desktop-portal/portals/test.portal"
    SWAYSOCK= XDG_CURRENT_DESKTOP=test XDG_DATA_DIRS="$SESSION/share:/usr/share" start_program "$@"
    wait_for "$LIMIT" has_window Snipvault || fail "the window did not show"
}

PORTAL_LOG() { cat "$SESSION/portal.log"; }
portal_logged() { grep -qF -- "$1" "$SESSION/portal.log"; }
press_portal_key() {
    dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop \
        /org/freedesktop/portal/desktop org.snipvault.TestPortal.Press "string:$1" | grep -q true
}
# Everything the portal was told since this test began.
mark_portal() { PORTAL_FROM=$(wc -l <"$SESSION/portal.log"); }
portal_since() { tail -n +"$((PORTAL_FROM + 1))" "$SESSION/portal.log" | grep -qF -- "$1"; }

# One session with every key, with our names, descriptions and preferred triggers; a press
# reported by the portal does what the key does.
test_keys_bound_and_pressed_through_the_portal() {
    prepare_store
    mark_portal
    start_and_wait || return 1
    wait_for "$LIMIT" logged "keys: portal" || fail "the portal was not chosen" || return 1
    wait_for "$LIMIT" portal_since "Bind recent-8 CTRL+SHIFT+F8 | Copy recent text 8" ||
        fail "the recent keys were not bound" || return 1
    portal_since "Bind text-1 CTRL+SHIFT+k | Copy saved text 1" || fail "K was not bound" || return 1
    [[ $(tail -n +"$((PORTAL_FROM + 1))" "$SESSION/portal.log" | grep -c '^CreateSession') == 1 ]] ||
        fail "more than one session for the start" || return 1
    hide_and_focus_foot || return 1
    wait_for "$LIMIT" clipboard_is "last before" || return 1
    # F2 first: every copy is taken into the recent list, so after K it would name another text.
    press_portal_key recent-2 || fail "the portal has no session of ours" || return 1
    wait_for "$LIMIT" clipboard_is "recent one" || fail "the F2 press did not copy" || return 1
    press_portal_key text-1 || return 1
    wait_for "$LIMIT" clipboard_is "saved for K" || fail "the K press did not copy"
}

# "Don't use hotkeys" closes the session; unticked, the keys are bound again; quit closes it.
test_dont_use_hotkeys_and_quit_close_the_session() {
    prepare_store
    mark_portal
    start_and_wait || return 1
    wait_for "$LIMIT" portal_since "Bind recent-8" || fail "nothing bound" || return 1
    # Ticked through the tray icon's menu, as a StatusNotifierItem host shows it.
    "$PY" "$HERE/snihost.py" click "Don't use hotkeys" || return 1
    wait_for "$LIMIT" portal_since "Close " || fail "Don't use hotkeys left the session open" || return 1
    mark_portal
    "$PY" "$HERE/snihost.py" click "Don't use hotkeys" || return 1
    wait_for "$LIMIT" portal_since "Bind recent-1" || fail "the keys were not bound again" || return 1
    mark_portal
    "$PROGRAM" --quit || fail "--quit failed" || return 1
    wait_exit "$LIMIT" || fail "did not end" || return 1
    portal_since "Close " || fail "quit left the session open"
}
