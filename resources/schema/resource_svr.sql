-- resource.svr: the message texts of the bank's host.
create table msgstrings_server (msgid text not null, charset integer not null, content text);
create unique index msgstrings_server_key on msgstrings_server (msgid, charset);
