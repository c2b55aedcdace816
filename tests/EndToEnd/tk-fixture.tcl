# A Tk window with one text field, as Tk draws it: a plain X client that names no process of its own
# (_NET_WM_PID) and offers no accessibility tree. Each change of the field's text is written to the
# standard output as "text <the field's text>"; "ready" once the window is mapped.
wm title . "Kestro Tk field"
entry .field -textvariable text -width 40
pack .field
focus .field
trace add variable text write {apply {{args} {
    global text
    puts "text $text"
    flush stdout
}}}
update
puts ready
flush stdout
