-- resource.vcl: the texts of the forms' controls, by application, language, form, control and
-- property.
create table vclstrings (appname text, charset integer, formid text, control text,
                         property text, content text);
create index vclstrings_form on vclstrings (appname, charset, formid);
