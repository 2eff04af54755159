-- resource.db: language names and keyed texts. Texts are UTF-8.
create table languagenames (currentcs integer not null, charset integer not null, name text);
create table qvinis (key text not null, charset integer not null, content text);
create table qvinipluss (key text not null, charset integer not null, content text);
create table articles (key text not null, charset integer not null, content text);
create index qvinis_key on qvinis (key, charset);
create index qvinipluss_key on qvinipluss (key, charset);
create index articles_key on articles (key, charset);
