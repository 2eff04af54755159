-- resource.cli: the client's message texts and the translations of simplified-Chinese texts.
create table msgstrings (msgid text not null, charset integer not null, content text);
create table stringmap (stringid text not null, content text, charset integer not null);
create unique index msgstrings_key on msgstrings (msgid, charset);
create index stringmap_content on stringmap (content, charset);
create index stringmap_id on stringmap (stringid, charset);
